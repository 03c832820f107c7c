#pragma once
// A TrueType font (stb_truetype). Metrics are read from the font at any size; glyph images are
// rasterised on first use at a whole pixel size into the shared atlas pages' coverage images (a glyph,
// once placed, keeps its page and uvs for the life of the process), so any character the font
// holds (Latin-1, Latin Extended-A, Cyrillic for DejaVu Sans) is available without a bake step.
// Load caches by resource path ("Fonts/DejaVuSans" reads Fonts/DejaVuSans.ttf); a missing font answers
// nullptr and is logged once.
#include "engine/UI/Sprite.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Engine {

class Font {
public:
    struct Glyph {
        const AtlasPage* page = nullptr;  // none for an empty glyph (a space)
        glm::vec4 uv{0.0f};
        glm::vec2 min{0.0f};  // box in pixels from the pen on the baseline, y up
        glm::vec2 max{0.0f};
    };

    ~Font();
    const std::string& name() const { return _name; }
    std::uint64_t id() const { return _id; }

    bool HasGlyph(std::uint32_t codepoint) const;
    float Advance(std::uint32_t codepoint, float size) const;
    float Kerning(std::uint32_t left, std::uint32_t right, float size) const;
    float Ascent(float size) const;
    float Descent(float size) const;  // below the baseline: negative
    float LineHeight(float size) const;

    // Glyph images are at most this many pixels high; larger text scales them up.
    static constexpr int MaxPixelSize = 256;
    // The whole pixel size a glyph shown `pixels` high is rasterised at (1 .. MaxPixelSize).
    static int PixelSizeFor(float pixels);
    // The glyph's image at a whole pixel size (clamped as PixelSizeFor does).
    const Glyph& Rasterize(std::uint32_t codepoint, int pixelSize);

    static std::shared_ptr<Font> Load(std::string_view resourcePath);
    static std::shared_ptr<Font> LoadFile(const std::string& file, std::string name);
    // DejaVu Sans, regular or bold.
    static std::shared_ptr<Font> Default(bool bold = false);

private:
    Font() = default;
    int GlyphIndex(std::uint32_t codepoint) const;
    float Scale(float size) const;

    struct Impl;
    std::unique_ptr<Impl> _impl;
    std::string _name;
    std::uint64_t _id = 0;
    mutable std::unordered_map<std::uint32_t, int> _indices;
    std::unordered_map<std::uint64_t, Glyph> _glyphs;
};

}  // namespace Engine
