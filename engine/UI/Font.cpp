/*
 * Loads TrueType fonts through stb_truetype, converts their metrics from font units to pixels and
 * rasterises glyphs into shared atlas pages. Load finds or creates a font by resource path; its
 * queries then go from codepoint to glyph index to scaled result. Glyph indices and images are
 * cached per font, and the index cache is mutable, so even the const metric methods may write to
 * it.
 */
#include "engine/UI/Font.h"

#include "engine/Core/Log.h"
#include "engine/Core/Resources.h"

#include <stb_truetype.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <vector>

namespace Engine {
namespace {

// Starts at 1, leaving 0 for a font that has not been loaded. Loading the same file twice through
// LoadFile gives two ids.
std::atomic<std::uint64_t> nextFontId{1};

// std::less<> lets Load search with a string_view without building a string. The shared pointers
// held here keep cached fonts alive.
std::map<std::string, std::shared_ptr<Font>, std::less<>>& Cache() {
    static std::map<std::string, std::shared_ptr<Font>, std::less<>> cache;
    return cache;
}
std::set<std::string, std::less<>>& Reported() {
    static std::set<std::string, std::less<>> reported;
    return reported;
}

}  // namespace

// stbtt_fontinfo points into the font bytes instead of copying them, so the mapping must live as
// long as `info`. The vertical metrics are in unscaled font units.
struct Font::Impl {
    explicit Impl(MappedFile file) : data(std::move(file)) {}
    MappedFile data;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;
};

// Defined here because the unique_ptr needs the complete Impl to destroy it.
Font::~Font() = default;

std::shared_ptr<Font> Font::LoadFile(const std::string& file, std::string name) {
    auto mapped = MappedFile::Open(file);
    if (!mapped || mapped->bytes().empty()) return nullptr;
    auto impl = std::make_unique<Impl>(std::move(*mapped));
    // Taken after the mapping has moved into Impl, its final owner, because `info` keeps this
    // pointer.
    const auto* data = reinterpret_cast<const unsigned char*>(impl->data.bytes().data());
    const int offset = stbtt_GetFontOffsetForIndex(data, 0);
    if (offset < 0 || !stbtt_InitFont(&impl->info, data, offset)) return nullptr;
    stbtt_GetFontVMetrics(&impl->info, &impl->ascent, &impl->descent, &impl->lineGap);
    std::shared_ptr<Font> font(new Font());
    font->_impl = std::move(impl);
    font->_name = std::move(name);
    font->_id = nextFontId++;
    return font;
}

std::shared_ptr<Font> Font::Load(std::string_view resourcePath) {
    auto& cache = Cache();
    if (auto it = cache.find(resourcePath); it != cache.end()) return it->second;
    std::shared_ptr<Font> font;
    if (const auto file = Resources::ResolvePath(resourcePath, {".ttf", ".otf"})) {
        font = LoadFile(file->string(), std::string(resourcePath));
    }
    if (!font) {
        // A failure is not cached, so the next Load tries the file again; insert succeeds once per
        // path, which keeps the log to one line.
        if (Reported().insert(std::string(resourcePath)).second)
            Log::Error("Font: cannot load '{}'", resourcePath);
        return nullptr;
    }
    cache.emplace(std::string(resourcePath), font);
    return font;
}

std::shared_ptr<Font> Font::Default(bool bold) {
    return Load(bold ? "Fonts/DejaVuSans-Bold" : "Fonts/DejaVuSans");
}

// A missing character is cached too, as index 0, the font's missing-glyph entry.
int Font::GlyphIndex(std::uint32_t codepoint) const {
    auto it = _indices.find(codepoint);
    if (it != _indices.end()) return it->second;
    const int index = stbtt_FindGlyphIndex(&_impl->info, static_cast<int>(codepoint));
    _indices.emplace(codepoint, index);
    return index;
}

// `size` is the em size, not the height of the letters. With 2048 units per em, size 16 scales by
// 1/128, so an advance of 1024 units becomes 8 pixels.
float Font::Scale(float size) const {
    return stbtt_ScaleForMappingEmToPixels(&_impl->info, size);
}

bool Font::HasGlyph(std::uint32_t codepoint) const {
    return GlyphIndex(codepoint) != 0;
}

float Font::Advance(std::uint32_t codepoint, float size) const {
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&_impl->info, GlyphIndex(codepoint), &advance, &bearing);
    return static_cast<float>(advance) * Scale(size);
}

float Font::Kerning(std::uint32_t left, std::uint32_t right, float size) const {
    return static_cast<float>(stbtt_GetGlyphKernAdvance(&_impl->info, GlyphIndex(left), GlyphIndex(right))) *
           Scale(size);
}

float Font::Ascent(float size) const {
    return static_cast<float>(_impl->ascent) * Scale(size);
}
float Font::Descent(float size) const {
    return static_cast<float>(_impl->descent) * Scale(size);
}
// The descent is negative, so subtracting it adds: 1900, -480 and no gap give 2380 units.
float Font::LineHeight(float size) const {
    return static_cast<float>(_impl->ascent - _impl->descent + _impl->lineGap) * Scale(size);
}

int Font::PixelSizeFor(float pixels) {
    // Written as a negation because every comparison with NaN is false. The upper limit is also
    // tested before rounding, so infinity does not reach the integer conversion; 12.5 gives 13.
    if (!(pixels > 1.0f)) return 1;  // NaN too
    if (pixels >= static_cast<float>(MaxPixelSize)) return MaxPixelSize;
    return std::max(1, static_cast<int>(std::lround(pixels)));
}

// Answers from the cache or draws the glyph once per size. The reference stays valid as the map
// grows, because unordered_map does not move its elements.
const Font::Glyph& Font::Rasterize(std::uint32_t codepoint, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, MaxPixelSize);
    // The clamp above keeps the size within the low 16 bits, so keys cannot collide: codepoint 65
    // at size 32 gives 65 * 65536 + 32 = 4259872.
    const std::uint64_t key =
        (static_cast<std::uint64_t>(codepoint) << 16) | static_cast<std::uint64_t>(pixelSize);
    if (auto it = _glyphs.find(key); it != _glyphs.end()) return it->second;
    Glyph g;
    const int index = GlyphIndex(codepoint);
    const float scale = Scale(static_cast<float>(pixelSize));
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&_impl->info, index, scale, scale, &x0, &y0, &x1, &y1);
    const int w = x1 - x0, h = y1 - y0;
    if (w > 0 && h > 0) {
        std::vector<unsigned char> coverage(static_cast<std::size_t>(w) * h);
        stbtt_MakeGlyphBitmap(&_impl->info, coverage.data(), w, h, w, scale, scale, index);
        // Coverage, bottom row first as the atlas holds it.
        std::vector<std::uint8_t> rows(coverage.size());
        // stb writes the top row first: with h = 3, row 0 here copies row 2 of the coverage.
        for (int row = 0; row < h; ++row) {
            std::memcpy(rows.data() + static_cast<std::size_t>(row) * w,
                        coverage.data() + static_cast<std::size_t>(h - 1 - row) * w,
                        static_cast<std::size_t>(w));
        }
        int ax = 0, ay = 0;
        auto page = AtlasPage::WithGlyphRoom(w, h, ax, ay);
        if (page) {
            page->WriteGlyph(ax, ay, w, h, rows.data());
            const float n = static_cast<float>(AtlasPage::GlyphSize);
            g.page = page.get();
            g.uv = {AtlasPage::GlyphU + ax / n, ay / n, AtlasPage::GlyphU + (ax + w) / n, (ay + h) / n};
            // stb's box has y down, so both edges change sign and swap: y0 = -12 and y1 = 3 become
            // min.y = -3 and max.y = 12.
            g.min = {static_cast<float>(x0), static_cast<float>(-y1)};
            g.max = {static_cast<float>(x1), static_cast<float>(-y0)};
        } else {
            Log::Error("Font '{}': a glyph of {}x{} pixels does not fit an atlas page", _name, w, h);
        }
    }
    // Empty glyphs and those that found no room are stored too, with a null page, so they are not
    // attempted again and the error appears once per glyph and size.
    return _glyphs.emplace(key, g).first->second;
}

}  // namespace Engine
