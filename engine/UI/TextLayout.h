#pragma once
// Lays text out in a rectangle: UTF-8, "\n" line breaks, wrapping at spaces (a word wider than the line
// is broken between characters), alignment, line spacing and a rich-text subset:
//     <b>bold</b>   <color=#rrggbb>colour</color> (also #rrggbbaa)   <size=N>size in units</size>
// Tags nest. An unknown or malformed tag, or a closing tag with nothing open, is shown as text.
#include "engine/UI/Font.h"
#include "engine/UI/RectTransform.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

struct TextStyle {
    std::shared_ptr<Font> font;      // regular
    std::shared_ptr<Font> boldFont;  // for <b> and bold text; the regular font when none
    float fontSize = 24.0f;
    bool bold = false;
    glm::vec4 color{1.0f};
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    bool richText = true;
    float lineSpacing = 1.0f;
    // Best fit: the text shrinks, down to minFontSize, until it fits the rectangle's width (and, when it
    // wraps, its height); at the minimum it is cut with an ellipsis.
    bool bestFit = false;
    float minFontSize = 0.0f;
};

struct StyledChar {
    std::uint32_t codepoint = 0;
    bool bold = false;
    float size = 0.0f;
    glm::vec4 color{1.0f};
    bool colored = false;  // inside a <color> tag: its colour replaces the label's
};

struct LaidGlyph {
    std::uint32_t codepoint = 0;
    Font* font = nullptr;
    float size = 0.0f;
    glm::vec2 pen{0.0f};  // on the baseline, in the rectangle's space
    glm::vec4 color{1.0f};
    bool colored = false;
};

struct TextLayoutResult {
    std::vector<LaidGlyph> glyphs;
    float width = 0.0f;   // widest line
    float height = 0.0f;  // all lines
    int lines = 0;
    float scale = 1.0f;  // the size laid out, as a share of the size set (below 1 after a best fit)
    bool fits = true;    // the whole text is inside the rectangle's width (and height, when it wraps)
};

// The characters with their styles (tags removed where they are understood).
std::vector<StyledChar> ParseRichText(std::string_view text, const TextStyle& style);
// Lays the text out in `rect`; wrapping uses rect.width (and none when it is not positive).
TextLayoutResult LayoutText(std::string_view text, const TextStyle& style, const Rect& rect);

}  // namespace Engine
