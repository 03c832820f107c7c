/*
 * Packs sprite images and glyph coverage into shared atlas pages. Load resolves and decodes a
 * file, FromTexture cuts out part of a texture, and both end in Create, which reserves a cell with
 * WithRoom, converts the pixels and queues them through Write. Pages hold queues of Upload
 * records, in which later ones go over earlier ones, so their order must be kept. Pages(), Cache()
 * and Reported() are shared by the whole process and have no lock.
 */
#include "engine/UI/Sprite.h"

#include "engine/Core/Json.h"
#include "engine/Core/Log.h"
#include "engine/Core/Resources.h"
#include "engine/Render/Texture.h"

#include <stb_image.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <set>

namespace Engine {
namespace {

std::atomic<std::uint64_t> nextPageId{1};

std::vector<std::shared_ptr<AtlasPage>>& Pages() {
    static std::vector<std::shared_ptr<AtlasPage>> pages;
    return pages;
}

std::map<std::string, std::shared_ptr<Sprite>, std::less<>>& Cache() {
    static std::map<std::string, std::shared_ptr<Sprite>, std::less<>> cache;
    return cache;
}

// Paths whose failure is logged already, so a sprite asked for every frame does not flood the log.
std::set<std::string, std::less<>>& Reported() {
    static std::set<std::string, std::less<>> reported;
    return reported;
}

}  // namespace

AtlasPage::AtlasPage(int colorSize) : _colorSize(colorSize), _shelf{colorSize}, _id(nextPageId++) {}

// Fills rows from left to right; when a cell no longer fits across, a new row starts above the
// tallest cell of the last. At size 256, a padded width of 100 fits twice and the third goes to x
// = 0 of the next row.
bool AtlasPage::Shelf::Allocate(int w, int h, int& cx, int& cy) {
    const int cw = w + 2 * Padding;
    const int ch = h + 2 * Padding;
    // Tested before a row can be closed, so an impossible size leaves the shelf as it was.
    if (w <= 0 || h <= 0 || cw > size || ch > size) return false;
    if (x + cw > size) {
        y += height;
        x = 0;
        height = 0;
    }
    if (y + ch > size) return false;
    cx = x + Padding;
    cy = y + Padding;
    x += cw;
    height = std::max(height, ch);
    return true;
}

AtlasPage::Region AtlasPage::Padded(int x, int y, int w, int h, int size) const {
    const int x0 = std::max(0, x - Padding), y0 = std::max(0, y - Padding);
    const int x1 = std::min(size, x + w + Padding), y1 = std::min(size, y + h + Padding);
    return {x0, y0, x1 - x0, y1 - y0};
}

namespace {

// The padded region of a w x h cell at (x, y): its rows with the cell's edges repeated outward, `bytes`
// a pixel.
AtlasPage::Upload PaddedCell(const AtlasPage::Region& r, int x, int y, int w, int h, const std::uint8_t* src,
                             std::size_t bytes) {
    AtlasPage::Upload upload{r,
                             std::vector<std::uint8_t>(static_cast<std::size_t>(r.width) * r.height * bytes)};
    for (int row = 0; row < r.height; ++row) {
        // Clamping repeats the edge row: with y = 10, h = 4 and r.y = 9, row 0 maps to -1 and
        // reads row 0, row 5 maps to 4 and reads row 3. Filtering at the cell's edge then meets
        // its own colours, not a neighbour's.
        const int sy = std::clamp(r.y + row - y, 0, h - 1);
        for (int col = 0; col < r.width; ++col) {
            const int sx = std::clamp(r.x + col - x, 0, w - 1);
            std::memcpy(upload.pixels.data() + (static_cast<std::size_t>(row) * r.width + col) * bytes,
                        src + (static_cast<std::size_t>(sy) * w + sx) * bytes, bytes);
        }
    }
    return upload;
}

// A whole image read back goes first; whatever is still waiting was written after it and goes on top.
void PutFirst(std::vector<AtlasPage::Upload>& uploads, AtlasPage::Upload whole) {
    auto pending = std::exchange(uploads, {});
    uploads.push_back(std::move(whole));
    for (auto& u : pending) uploads.push_back(std::move(u));
}

}  // namespace

bool AtlasPage::Allocate(int w, int h, int& x, int& y) {
    // A cell that could never fit does not make the colour image of a page that has none.
    if (w + 2 * Padding > _colorSize || h + 2 * Padding > _colorSize) return false;
    if (!_shelf.used()) {
        // The colour image is made with its white cell, so every page with sprites can draw plain quads.
        int wx = 0, wy = 0;
        _shelf.Allocate(4, 4, wx, wy);
        const std::vector<std::uint8_t> white(4 * 4 * 4, 255);
        Write(wx, wy, 4, 4, white.data());
        // Points at the middle of the 4 x 4 cell, two pixels from each edge, so filtering meets
        // only white.
        _whiteUv = {(wx + 2.0f) / _colorSize, (wy + 2.0f) / _colorSize};
    }
    return _shelf.Allocate(w, h, x, y);
}

void AtlasPage::Write(int x, int y, int w, int h, const std::uint8_t* rgba) {
    if (w <= 0 || h <= 0) return;
    _colorUploads.push_back(PaddedCell(Padded(x, y, w, h, _colorSize), x, y, w, h, rgba, 4));
}

void AtlasPage::RestoreColor(std::vector<std::uint8_t> rgba) const {
    // A shorter image is accepted as the lowest rows: on a page 256 wide a row is 1024 bytes, so
    // 10240 bytes restore 10 rows. Empty, too tall or broken-off data is dropped.
    const std::size_t row = static_cast<std::size_t>(_colorSize) * 4;
    const auto rows = static_cast<int>(rgba.size() / row);
    if (rows <= 0 || rows > _colorSize || rgba.size() % row != 0) return;
    PutFirst(_colorUploads, {{0, 0, _colorSize, rows}, std::move(rgba)});
}

// Glyphs have their own shelf and an image of one byte a pixel, so a page full of sprites may
// still take text.
bool AtlasPage::AllocateGlyph(int w, int h, int& x, int& y) {
    return _glyphShelf.Allocate(w, h, x, y);
}

void AtlasPage::WriteGlyph(int x, int y, int w, int h, const std::uint8_t* coverage) {
    if (w <= 0 || h <= 0) return;
    _glyphUploads.push_back(PaddedCell(Padded(x, y, w, h, GlyphSize), x, y, w, h, coverage, 1));
}

void AtlasPage::RestoreGlyphs(std::vector<std::uint8_t> coverage) const {
    const auto rows = static_cast<int>(coverage.size() / GlyphSize);
    if (rows <= 0 || rows > GlyphSize || coverage.size() % GlyphSize != 0) return;
    PutFirst(_glyphUploads, {{0, 0, GlyphSize, rows}, std::move(coverage)});
}

std::shared_ptr<AtlasPage> AtlasPage::First() {
    auto& pages = Pages();
    if (pages.empty()) pages.push_back(std::make_shared<AtlasPage>());
    auto& first = pages.front();
    // WithGlyphRoom may have made this page, and that leaves the colour image unmade. A size of 0
    // passes Allocate's first test, makes the white cell and is then refused by the shelf, so the
    // false result is expected.
    if (!first->hasColor()) {
        int x = 0, y = 0;
        first->Allocate(0, 0, x, y);  // makes the colour image and its white cell, reserves nothing
    }
    return first;
}

std::shared_ptr<AtlasPage> AtlasPage::WithRoom(int w, int h, int& x, int& y) {
    auto& pages = Pages();
    for (auto& p : pages) {
        if (p->Allocate(w, h, x, y)) return p;
    }
    // A sprite larger than a page gets a page of its own size.
    int size = ColorSize;
    while (size < MaxColorSize && size < std::max(w, h) + 2 * Padding + 8) size *= 2;
    // Doubling stops at MaxColorSize, so a very large sprite can still be refused below and the
    // caller gets null.
    pages.push_back(std::make_shared<AtlasPage>(size));
    if (pages.back()->Allocate(w, h, x, y)) return pages.back();
    return nullptr;
}

std::shared_ptr<AtlasPage> AtlasPage::WithGlyphRoom(int w, int h, int& x, int& y) {
    auto& pages = Pages();
    for (auto& p : pages) {
        if (p->AllocateGlyph(w, h, x, y)) return p;
    }
    pages.push_back(std::make_shared<AtlasPage>());
    if (pages.back()->AllocateGlyph(w, h, x, y)) return pages.back();
    return nullptr;
}

std::shared_ptr<AtlasPage> AtlasPage::Find(std::uint64_t id) {
    for (const auto& p : Pages()) {
        if (p->id() == id) return p;
    }
    return nullptr;
}

// Pixels are copied before this returns, so the caller still owns rgbaTopDown and may free it.
std::shared_ptr<Sprite> Sprite::Create(std::string name, int width, int height,
                                       const std::uint8_t* rgbaTopDown, glm::vec4 border, float pixelsPerUnit,
                                       glm::vec2 pivot) {
    if (width <= 0 || height <= 0 || !rgbaTopDown) return nullptr;
    int x = 0, y = 0;
    auto page = AtlasPage::WithRoom(width, height, x, y);
    if (!page) {
        Log::Error("Sprite '{}' ({}x{}) does not fit an atlas page", name, width, height);
        return nullptr;
    }
    // Flip to bottom-up and premultiply, so that filtering at transparent edges shows no dark fringe.
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(width) * height * 4);
    for (int row = 0; row < height; ++row) {
        const std::uint8_t* src = rgbaTopDown + static_cast<std::size_t>(height - 1 - row) * width * 4;
        std::uint8_t* dst = rows.data() + static_cast<std::size_t>(row) * width * 4;
        for (int i = 0; i < width; ++i) {
            const unsigned a = src[i * 4 + 3];
            // Adding 127 rounds to the nearest: 200 at alpha 128 gives 25727 / 255 = 100, and
            // alpha 255 leaves a colour unchanged.
            for (int c = 0; c < 3; ++c)
                dst[i * 4 + c] = static_cast<std::uint8_t>((src[i * 4 + c] * a + 127) / 255);
            dst[i * 4 + 3] = static_cast<std::uint8_t>(a);
        }
    }
    page->Write(x, y, width, height, rows.data());
    auto s = std::make_shared<Sprite>();
    s->name = std::move(name);
    s->page = page;
    const float n = static_cast<float>(page->width());
    // Covers the cell without its padding, over the page's own width since pages differ in size: x
    // = 32 and width 16 on a page of 128 give 0.25 to 0.375.
    s->uv = {x / n, y / n, (x + width) / n, (y + height) / n};
    s->pixelSize = {static_cast<float>(width), static_cast<float>(height)};
    s->border = glm::clamp(border, glm::vec4(0.0f), glm::vec4(width, height, width, height));
    s->pixelsPerUnit = pixelsPerUnit > 0.0f ? pixelsPerUnit : 1.0f;
    s->pivot = pivot;
    return s;
}

std::shared_ptr<Sprite> Sprite::FromTexture(const Texture& texture, glm::vec4 border, float pixelsPerUnit,
                                            glm::vec2 pivot) {
    return FromTexture(texture,
                       Rect{0, 0, static_cast<float>(texture.width()), static_cast<float>(texture.height())},
                       border, pixelsPerUnit, pivot);
}

std::shared_ptr<Sprite> Sprite::FromTexture(const Texture& texture, const Rect& pixels, glm::vec4 border,
                                            float pixelsPerUnit, glm::vec2 pivot) {
    const int x0 = std::clamp(static_cast<int>(pixels.x), 0, texture.width());
    const int y0 = std::clamp(static_cast<int>(pixels.y), 0, texture.height());
    // With x0 as the lower bound the width cannot go below 0. A texture 100 wide and a rectangle
    // from 90 with width 30 give 90 to 100; one wholly outside gives 0 and a null sprite.
    const int x1 = std::clamp(static_cast<int>(pixels.x + pixels.width), x0, texture.width());
    const int y1 = std::clamp(static_cast<int>(pixels.y + pixels.height), y0, texture.height());
    const int w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0) return nullptr;
    // Texture rows run bottom to top; Create takes them top first.
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(w) * h * 4);
    for (int row = 0; row < h; ++row) {
        // With y0 = 10 and y1 = 14, row 0 reads 13 and row 3 reads 10; Create turns them back.
        const int sy = y1 - 1 - row;
        std::memcpy(rows.data() + static_cast<std::size_t>(row) * w * 4,
                    texture.pixels().data() + (static_cast<std::size_t>(sy) * texture.width() + x0) * 4,
                    static_cast<std::size_t>(w) * 4);
    }
    return Create(texture.name, w, h, rows.data(), border, pixelsPerUnit, pivot);
}

std::shared_ptr<Sprite> Sprite::Load(std::string_view resourcePath) {
    auto& cache = Cache();
    // The key is the path as given, so two spellings of one file make two sprites. Failures are
    // not cached: the file is looked for again on the next call.
    if (auto it = cache.find(resourcePath); it != cache.end()) return it->second;
    const auto file = Resources::ResolvePath(resourcePath, {".png"});
    if (!file) {
        if (Reported().insert(std::string(resourcePath)).second)
            Log::Error("Sprite: no image at resource path '{}'", resourcePath);
        return nullptr;
    }
    int w = 0, h = 0, n = 0;
    stbi_uc* data = stbi_load(file->c_str(), &w, &h, &n, 4);
    if (!data) {
        if (Reported().insert(std::string(resourcePath)).second)
            Log::Error("Sprite: cannot decode {}", file->string());
        return nullptr;
    }
    glm::vec4 border(0.0f);
    float ppu = 1.0f;
    glm::vec2 pivot(0.5f);
    auto meta = file->parent_path() / (file->stem().string() + ".json");
    if (auto text = Resources::ReadFile(meta)) {
        // A faulty .json costs only a warning: the sprite is still made, with defaults for what
        // was not read.
        try {
            const auto j = Json::parse(*text);
            if (j.contains("border")) {
                const auto& b = j.at("border");
                border = {b.at(0).get<float>(), b.at(1).get<float>(), b.at(2).get<float>(),
                          b.at(3).get<float>()};
            }
            ppu = j.value("pixelsPerUnit", 1.0f);
            if (j.contains("pivot"))
                pivot = {j.at("pivot").at(0).get<float>(), j.at("pivot").at(1).get<float>()};
        } catch (const Json::exception& e) {
            Log::Warning("Sprite: ignoring {}: {}", meta.string(), e.what());
        }
    }
    auto sprite = Create(std::string(resourcePath), w, h, data, border, ppu, pivot);
    // Comes after Create, which reads `data`, and runs even when Create gives null.
    stbi_image_free(data);
    if (sprite) cache.emplace(std::string(resourcePath), sprite);
    return sprite;
}

// Sprites still held elsewhere live on. Pages() is not touched, so loading a path again takes a
// new cell.
void Sprite::ClearCache() {
    Cache().clear();
    Reported().clear();
}

}  // namespace Engine
