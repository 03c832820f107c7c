#pragma once
// Sprites: rectangles of pixels for UI images. Every sprite is copied into a shared atlas page (RGBA,
// premultiplied alpha, rows bottom to top) so that a screen draws in a handful of calls; glyphs of text
// live on the same pages, in a coverage image beside. A sprite has a pivot, 9-slice borders (left, bottom,
// right, top, in pixels) and a pixels-per-unit ratio (its pixel size over its size in canvas units).
//
// Sprite::Load reads "<path>.png" under Resources and, when present, "<path>.json" beside it:
//     { "border": [left, bottom, right, top], "pixelsPerUnit": 2, "pivot": [0.5, 0.5] }
// It caches by path for the whole process; a missing file answers nullptr and is logged once.
#include "engine/UI/RectTransform.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine {

class Texture;

// A page of the UI atlas: a colour image for sprites (RGBA, premultiplied) and beside it a coverage image
// for glyphs (one byte a pixel). The page only places cells: what is written into them is kept until the
// renderer has taken it, and the GPU holds the images. Both start empty and are made on first use. A
// glyph's uvs are offset by GlyphU in u, so that the UI shader tells the two images apart and one draw
// covers text and sprites on a page. A cell never moves once placed: a full page is followed by a new
// one, never re-packed.
class AtlasPage {
public:
    static constexpr int ColorSize = 1024;  // a page's colour image, unless a sprite needs more
    static constexpr int MaxColorSize = 4096;
    static constexpr int GlyphSize = 512;
    static constexpr float GlyphU = 2.0f;

    // A rectangle of an image in pixels, rows bottom first.
    struct Region {
        int x = 0, y = 0, width = 0, height = 0;
        bool empty() const { return width <= 0 || height <= 0; }
    };
    // Rows (bottom first) still to reach the GPU: RGBA for the colour image, one byte for glyphs.
    struct Upload {
        Region region;
        std::vector<std::uint8_t> pixels;
    };

    explicit AtlasPage(int colorSize = ColorSize);

    // The colour image, made with its white cell when the first sprite is placed.
    int width() const { return _colorSize; }
    int height() const { return _colorSize; }
    bool hasColor() const { return _shelf.used(); }
    std::uint64_t id() const { return _id; }

    // Reserves a w x h cell (plus padding) in the colour image; false when it is full.
    bool Allocate(int w, int h, int& x, int& y);
    // Sends premultiplied RGBA rows (bottom first) for the cell at (x, y), its edges repeated into the
    // padding so that filtering never reads a neighbour.
    void Write(int x, int y, int w, int h, const std::uint8_t* rgba);
    // The centre of the page's opaque white cell, for untextured quads.
    glm::vec2 whiteUv() const { return _whiteUv; }
    // The cells written since the last call; the page keeps no copy of them.
    std::vector<Upload> TakeColorUploads() const { return std::exchange(_colorUploads, {}); }
    // How many rows (from the bottom) the placed cells reach.
    int colorRows() const { return _shelf.rows(); }
    // Hands the image's bottom rows back when the renderer that held them goes away, for the next one.
    void RestoreColor(std::vector<std::uint8_t> rgba) const;

    // The same for glyph coverage, one byte a pixel.
    bool AllocateGlyph(int w, int h, int& x, int& y);
    void WriteGlyph(int x, int y, int w, int h, const std::uint8_t* coverage);
    bool hasGlyphs() const { return _glyphShelf.used(); }
    // The glyph images written since the last call; the page keeps no copy of them.
    std::vector<Upload> TakeGlyphUploads() const { return std::exchange(_glyphUploads, {}); }
    int glyphRows() const { return _glyphShelf.rows(); }
    void RestoreGlyphs(std::vector<std::uint8_t> coverage) const;

    // The first page, and a page with room for a w x h cell (a sprite, or a glyph).
    static std::shared_ptr<AtlasPage> First();
    static std::shared_ptr<AtlasPage> WithRoom(int w, int h, int& x, int& y);
    static std::shared_ptr<AtlasPage> WithGlyphRoom(int w, int h, int& x, int& y);
    // The page with this id, or nullptr.
    static std::shared_ptr<AtlasPage> Find(std::uint64_t id);

private:
    static constexpr int Padding = 2;
    // Cells in rows ("shelves") filled left to right, bottom to top.
    struct Shelf {
        int size = 0;
        int x = 0, y = 0, height = 0;
        bool used() const { return x > 0 || y > 0; }
        int rows() const { return std::min(size, y + height); }
        bool Allocate(int w, int h, int& cx, int& cy);
    };
    Region Padded(int x, int y, int w, int h, int size) const;

    int _colorSize;
    Shelf _shelf;
    Shelf _glyphShelf{GlyphSize};
    // What the renderer has yet to see; it takes these through the const page its draw list names.
    mutable std::vector<Upload> _colorUploads;
    mutable std::vector<Upload> _glyphUploads;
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
