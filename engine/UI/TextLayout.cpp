/*
 * Turns a string and a style into positioned glyphs inside a rectangle whose y axis points up.
 * LayoutText parses the markup once into a flat list of styled characters, and LayoutChars then
 * measures that list, breaks it into lines and places it. For best fit the same list is laid out
 * again at smaller scales, and cut with an ellipsis if even the smallest is too large. No state is
 * kept between calls.
 */
#include "engine/UI/TextLayout.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace Engine {
namespace {

// One code point from UTF-8; malformed bytes read as U+FFFD, one byte at a time.
std::uint32_t NextCodepoint(std::string_view s, std::size_t& i) {
    // The caller must pass i < s.size(). The lead byte gives the count of continuation bytes, each
    // adding six bits: C3 A9 starts with 3, and (3 << 6) | 0x29 is 0xE9.
    const auto b0 = static_cast<unsigned char>(s[i]);
    int extra = 0;
    std::uint32_t cp = 0;
    if (b0 < 0x80) {
        ++i;
        return b0;
    } else if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = b0 & 0x07;
    } else {
        ++i;
        return 0xFFFD;
    }
    // i + extra is the index of the sequence's last byte, so a sequence cut off by the end of the
    // string is caught before it is read.
    if (i + static_cast<std::size_t>(extra) >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

// Takes exactly 6 or 8 hex digits and leaves out untouched on failure. Six digits get an opaque
// alpha: 3366CC becomes 3366CCFF, which is 0.2, 0.4, 0.8, 1.
bool ParseHexColor(std::string_view hex, glm::vec4& out) {
    if (hex.size() != 6 && hex.size() != 8) return false;
    unsigned value = 0;
    const auto [ptr, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
    // from_chars stops at the first character that is not a digit, so the end pointer has to be
    // checked as well.
    if (ec != std::errc() || ptr != hex.data() + hex.size()) return false;
    if (hex.size() == 6) value = (value << 8) | 0xFF;
    out = {((value >> 24) & 0xFF) / 255.0f, ((value >> 16) & 0xFF) / 255.0f, ((value >> 8) & 0xFF) / 255.0f,
           (value & 0xFF) / 255.0f};
    return true;
}

struct Line {
    std::size_t begin = 0, end = 0;  // into the character list, end exclusive (trailing spaces dropped)
    float width = 0.0f;
    // Counts the dropped trailing spaces too, and falls back to the style's size for an empty
    // line, so that a blank line keeps its height.
    float maxSize = 0.0f;
};

bool IsSpace(std::uint32_t cp) {
    return cp == ' ' || cp == '\t';
}

}  // namespace

// Colours and sizes are stacks with the style's own value at the bottom, which closing tags cannot
// pop. A tag that is unknown, malformed or closes nothing is not consumed: its '<' is read as an
// ordinary character and the tag shows as text.
std::vector<StyledChar> ParseRichText(std::string_view text, const TextStyle& style) {
    std::vector<StyledChar> out;
    // Each character takes at least one byte, so the byte count is an upper bound.
    out.reserve(text.size());
    std::vector<glm::vec4> colors{style.color};
    std::vector<float> sizes{style.fontSize};
    int boldDepth = style.bold ? 1 : 0;
    std::size_t i = 0;
    while (i < text.size()) {
        if (style.richText && text[i] == '<') {
            const auto close = text.find('>', i + 1);
            if (close != std::string_view::npos) {
                const std::string_view tag = text.substr(i + 1, close - i - 1);
                bool understood = true;
                if (tag == "b") {
                    ++boldDepth;
                } else if (tag == "/b" && boldDepth > (style.bold ? 1 : 0)) {
                    --boldDepth;
                } else if (tag.starts_with("color=#")) {
                    glm::vec4 c;
                    if (ParseHexColor(tag.substr(7), c))
                        colors.push_back(c);
                    else
                        understood = false;
                } else if (tag == "/color" && colors.size() > 1) {
                    colors.pop_back();
                } else if (tag.starts_with("size=")) {
                    float v = 0.0f;
                    const auto num = tag.substr(5);
                    const auto [ptr, ec] = std::from_chars(num.data(), num.data() + num.size(), v);
                    if (ec == std::errc() && ptr == num.data() + num.size() && v > 0.0f && v < 1000.0f)
                        sizes.push_back(v);
                    else
                        understood = false;
                } else if (tag == "/size" && sizes.size() > 1) {
                    sizes.pop_back();
                } else {
                    understood = false;
                }
                if (understood) {
                    i = close + 1;
                    continue;
                }
            }
        }
        const std::uint32_t cp = NextCodepoint(text, i);
        // Dropped so that a "\r\n" pair makes one line break.
        if (cp == '\r') continue;
        out.push_back({cp, boldDepth > 0, sizes.back(), colors.back(), colors.size() > 1});
    }
    return out;
}

namespace {

// Needs style.font to be set; LayoutText returns before this when it is not.
TextLayoutResult LayoutChars(const std::vector<StyledChar>& chars, const TextStyle& style, const Rect& rect) {
    TextLayoutResult result;
    Font* regular = style.font.get();
    Font* bold = style.boldFont ? style.boldFont.get() : regular;
    auto fontOf = [&](const StyledChar& c) { return c.bold ? bold : regular; };

    // Advances, each with the kerning that moves its character against the previous one of the same face
    // and size; a line's first character has no neighbour to kern against.
    std::vector<float> advance(chars.size(), 0.0f);
    // Kept apart from the advance that includes it, so that it can be taken out again for a
    // character that wrapping puts first on a line.
    std::vector<float> kernBefore(chars.size(), 0.0f);
    for (std::size_t k = 0; k < chars.size(); ++k) {
        const auto& c = chars[k];
        if (c.codepoint == '\n') continue;
        Font* f = fontOf(c);
        advance[k] = f->Advance(c.codepoint, c.size);
        if (k > 0 && chars[k - 1].codepoint != '\n' && chars[k - 1].bold == c.bold &&
            chars[k - 1].size == c.size)
            kernBefore[k] = f->Kerning(chars[k - 1].codepoint, c.codepoint, c.size);
        advance[k] += kernBefore[k];
    }

    // A zero width means no limit, which is how the preferred height of unwrapped text is
    // measured.
    const bool wrap = style.wrap && rect.width > 0.0f;
    const float maxWidth = rect.width;
    std::vector<Line> lines;
    auto finishLine = [&](std::size_t begin, std::size_t end) {
        Line line{begin, end, 0.0f, 0.0f};
        while (line.end > line.begin && IsSpace(chars[line.end - 1].codepoint)) --line.end;
        for (std::size_t k = begin; k < end; ++k) {
            if (k < line.end) line.width += advance[k];
            line.maxSize = std::max(line.maxSize, chars[k].size);
        }
        if (line.end > line.begin) line.width -= kernBefore[line.begin];
        if (line.maxSize <= 0.0f) line.maxSize = style.fontSize;
        lines.push_back(line);
    };

    std::size_t lineStart = 0;
    float width = 0.0f;
    std::size_t breakAt = std::string::npos;  // first character after the last space run
    for (std::size_t k = 0; k < chars.size(); ++k) {
        const auto cp = chars[k].codepoint;
        if (cp == '\n') {
            finishLine(lineStart, k);
            lineStart = k + 1;
            width = 0.0f;
            breakAt = std::string::npos;
            continue;
        }
        // Spaces never cause a break themselves; they may run past the edge, since finishLine
        // trims them from the line's end.
        if (IsSpace(cp)) {
            width += advance[k];
            breakAt = k + 1;
            continue;
        }
        // The 0.01 absorbs rounding, and k > lineStart keeps at least one character on a line
        // however narrow the rectangle is.
        if (wrap && width + advance[k] > maxWidth + 0.01f && k > lineStart) {
            // Breaks after the last spaces, or inside the word if the line has none. With a width
            // of 50 and 10 per character, "abc defg" overflows at 'e' (60): the first line ends at
            // index 4, trimmed to a width of 30, and the next starts at 'd' with its 10 counted
            // again.
            if (breakAt != std::string::npos && breakAt > lineStart) {
                finishLine(lineStart, breakAt);
                lineStart = breakAt;
            } else {
                finishLine(lineStart, k);
                lineStart = k;
            }
            width = 0.0f;
            for (std::size_t j = lineStart; j < k; ++j) width += advance[j];
            breakAt = std::string::npos;
        }
        width += advance[k];
    }
    // Runs even with nothing left, so empty text gives one line and a trailing newline adds an
    // empty one.
    finishLine(lineStart, chars.size());

    // Vertical extents: each line as tall as its largest character.
    std::vector<float> lineHeights;
    float total = 0.0f;
    for (const auto& line : lines) {
        // Line metrics come from the regular face even for bold characters, so mixing faces does
        // not shift the baseline.
        const float h = regular->LineHeight(line.maxSize) * style.lineSpacing;
        lineHeights.push_back(h);
        total += h;
        result.width = std::max(result.width, line.width);
    }
    result.height = total;
    result.lines = static_cast<int>(lines.size());

    const int anchor = static_cast<int>(style.alignment);
    // The anchor's value is read as a 3 by 3 grid, row by row from the top: 5 gives column 2, so
    // hAlign 1 (right), and row 1, so vAlign 0.5 (middle).
    const float hAlign = static_cast<float>(anchor % 3) * 0.5f;
    const float vAlign = static_cast<float>(anchor / 3) * 0.5f;  // from the top
    // A 40 high text centred in a rectangle from 0 to 100 starts at 100 - 60 * 0.5 = 70 and ends
    // at 30. Text taller than the rectangle makes the difference negative and spills over.
    float top = rect.y + rect.height - (rect.height - total) * vAlign;
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const auto& line = lines[li];
        // Extra line spacing is split evenly above and below: a height of 20 at spacing 1.5 is 30,
        // so the lead is 5.
        const float lead = (lineHeights[li] - regular->LineHeight(line.maxSize)) * 0.5f;
        const float baseline = top - lead - regular->Ascent(line.maxSize);
        float x = rect.x + (rect.width - line.width) * hAlign;
        for (std::size_t k = line.begin; k < line.end; ++k) {
            const auto& c = chars[k];
            if (k > line.begin) x += kernBefore[k];
            if (!IsSpace(c.codepoint))
                result.glyphs.push_back({c.codepoint, fontOf(c), c.size, {x, baseline}, c.color, c.colored});
            // The kerning was added before the glyph was placed, or left out for the line's first
            // character, so only the bare advance is added here.
            x += advance[k] - kernBefore[k];
        }
        top -= lineHeights[li];
    }
    // Height is judged only when wrapping; without it, width alone decides.
    result.fits = (rect.width <= 0.0f || result.width <= rect.width + 0.01f) &&
                  (!wrap || rect.height <= 0.0f || result.height <= rect.height + 0.01f);
    return result;
}

// Scales every size by the same factor, so sizes set by tags keep their proportions. It works on a
// copy, leaving the original sizes for the next attempt.
std::vector<StyledChar> Scaled(const std::vector<StyledChar>& chars, float k) {
    auto out = chars;
    for (auto& c : out) c.size *= k;
    return out;
}

// Cuts the text from its end until it fits with an ellipsis after it.
TextLayoutResult Ellipsised(std::vector<StyledChar> chars, const TextStyle& style, const Rect& rect) {
    while (!chars.empty()) {
        chars.pop_back();
        // Spaces and newlines go too, so that the ellipsis follows the last visible character.
        while (!chars.empty() && (IsSpace(chars.back().codepoint) || chars.back().codepoint == '\n'))
            chars.pop_back();
        auto cut = chars;
        StyledChar dots = chars.empty() ? StyledChar{0, style.bold, style.fontSize} : chars.back();
        dots.codepoint = 0x2026;
        cut.push_back(dots);
        auto result = LayoutChars(cut, style, rect);
        if (result.fits) return result;
    }
    // Reached once no characters are left and the ellipsis alone did not fit; the result has no
    // glyphs.
    return LayoutChars(chars, style, rect);
}

}  // namespace

TextLayoutResult LayoutText(std::string_view text, const TextStyle& style, const Rect& rect) {
    if (!style.font) return {};
    const auto chars = ParseRichText(text, style);
    auto result = LayoutChars(chars, style, rect);
    // A minimum above the size set is capped to it, so best fit never enlarges text.
    const float minimum = std::min(style.minFontSize, style.fontSize);
    if (!style.bestFit || result.fits || style.fontSize <= 0.0f || minimum <= 0.0f) return result;

    // The largest size that fits, to a tenth of a unit, searched between the minimum and the size set.
    float lo = minimum / style.fontSize, hi = 1.0f;
    auto best = LayoutChars(Scaled(chars, lo), style, rect);
    if (!best.fits) {
        best = Ellipsised(Scaled(chars, lo), style, rect);
        // The cut text may fit, but the whole text does not, and that is what callers are told.
        best.fits = false;
        best.scale = lo;
        return best;
    }
    best.scale = lo;
    // Bisects with lo always a scale that fits, best being its layout, and hi one that did not.
    // From size 20 and minimum 10 the gap of 10 units halves seven times, to about 0.08.
    while ((hi - lo) * style.fontSize > 0.1f) {
        const float mid = (lo + hi) * 0.5f;
        auto attempt = LayoutChars(Scaled(chars, mid), style, rect);
        if (attempt.fits) {
            lo = mid;
            best = std::move(attempt);
            best.scale = mid;
        } else {
            hi = mid;
        }
    }
    return best;
}

}  // namespace Engine
