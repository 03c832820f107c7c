#pragma once
// Sprites: rectangles of pixels for UI images. Every sprite is copied into a shared atlas page (RGBA,
// premultiplied alpha, rows bottom to top) so that a screen draws in a handful of calls; glyphs of text
// live on the same pages. A sprite has a pivot, 9-slice borders (left, bottom, right, top, in pixels)
// and a pixels-per-unit ratio (its pixel size over its size in canvas units).
//
// Sprite::Load reads "<path>.png" under Resources and, when present, "<path>.json" beside it:
//     { "border": [left, bottom, right, top], "pixelsPerUnit": 2, "pivot": [0.5, 0.5] }
// It caches by path for the whole process; a missing file answers nullptr and is logged once.
#include "engine/UI/RectTransform.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Texture;

class AtlasPage {
public:
    static constexpr int Size = 2048;
    AtlasPage();

    int width() const { return Size; }
    int height() const { return Size; }
    const std::vector<std::uint8_t>& pixels() const { return _pixels; }
    std::uint64_t version() const { return _version; }
    std::uint64_t id() const { return _id; }

    // Reserves a w x h cell (plus padding); false when the page is full.
    bool Allocate(int w, int h, int& x, int& y);
    // Copies premultiplied RGBA rows (bottom first) into the cell at (x, y) and repeats its edges into
    // the padding so that filtering never reads a neighbour.
    void Write(int x, int y, int w, int h, const std::uint8_t* rgba);
    // The centre of the page's opaque white cell, for untextured quads.
    glm::vec2 whiteUv() const { return _whiteUv; }

    // The first page, and a page with room for a w x h cell.
    static std::shared_ptr<AtlasPage> First();
    static std::shared_ptr<AtlasPage> WithRoom(int w, int h, int& x, int& y);

private:
    static constexpr int Padding = 2;
    std::vector<std::uint8_t> _pixels;
    int _shelfX = 0, _shelfY = 0, _shelfHeight = 0;
    std::uint64_t _version = 1;
    std::uint64_t _id;
    glm::vec2 _whiteUv{0.0f};
};

class Sprite {
public:
    std::string name;
    std::shared_ptr<AtlasPage> page;
    glm::vec4 uv{0.0f};         // u0, v0, u1, v1 on the page
    glm::vec2 pixelSize{0.0f};  // the sprite's size in pixels
    glm::vec2 pivot{0.5f};
    glm::vec4 border{0.0f};  // left, bottom, right, top in pixels
    float pixelsPerUnit = 1.0f;

    // Size in canvas units.
    glm::vec2 size() const { return pixelSize / pixelsPerUnit; }
    bool HasBorder() const { return border != glm::vec4(0.0f); }

    // From straight-alpha RGBA rows, top row first (as image files hold them).
    static std::shared_ptr<Sprite> Create(std::string name, int width, int height,
                                          const std::uint8_t* rgbaTopDown, glm::vec4 border = glm::vec4(0.0f),
                                          float pixelsPerUnit = 1.0f, glm::vec2 pivot = glm::vec2(0.5f));
    // A sprite from a texture's pixels, the whole texture or a rectangle of it (in pixels, y up).
    static std::shared_ptr<Sprite> FromTexture(const Texture& texture, glm::vec4 border = glm::vec4(0.0f),
                                               float pixelsPerUnit = 1.0f, glm::vec2 pivot = glm::vec2(0.5f));
    static std::shared_ptr<Sprite> FromTexture(const Texture& texture, const Rect& pixels, glm::vec4 border,
                                               float pixelsPerUnit, glm::vec2 pivot);
    static std::shared_ptr<Sprite> Load(std::string_view resourcePath);
    static void ClearCache();
};

}  // namespace Engine
