/*
 * Holds RGBA images in memory, decodes them from files and writes pixels out as PNG. Load looks in
 * a mutex-guarded cache, then resolves the path and hands the file to LoadFile, which passes the
 * decoded bytes to the pixel constructor. Rows are kept bottom first, so reading and writing both
 * flip, as PNG stores the top row first.
 */
#include "engine/Render/Texture.h"

#include "engine/Core/Log.h"
#include "engine/Core/Resources.h"

#include <atomic>
#include <map>
#include <mutex>

// File-local copies of stb so that other modules may compile their own without clashing symbols.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace Engine {
namespace {
std::uint64_t NextId() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

struct Cache {
    std::mutex mutex;
    // std::less<> lets Load search with a string_view without building a string.
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> loaded;  // nullptr: known missing
};
Cache& TheCache() {
    static Cache cache;
    return cache;
}
}  // namespace

// Sizes below 1 become 1, and 255 in every byte makes the image opaque white. _pixels is sized
// from _width and _height, so they must stay declared before it.
Texture::Texture(int width, int height)
    : _width(std::max(1, width)),
      _height(std::max(1, height)),
      _pixels(static_cast<std::size_t>(_width) * _height * 4, 255),
      _id(NextId()) {}

Texture::Texture(int width, int height, std::vector<std::uint8_t> rgba) : Texture(width, height) {
    // A buffer of the wrong length is ignored and the image stays white; 2x2 needs exactly 16
    // bytes.
    if (rgba.size() == _pixels.size()) _pixels = std::move(rgba);
}

glm::u8vec4 Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return {0, 0, 0, 0};
    // Four bytes per pixel, row by row: in an image 4 pixels wide, (1, 2) starts at byte (2 * 4 +
    // 1) * 4 = 36.
    const auto* p = &_pixels[(static_cast<std::size_t>(y) * _width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Texture::SetPixel(int x, int y, glm::u8vec4 c) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    auto* p = &_pixels[(static_cast<std::size_t>(y) * _width + x) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

std::shared_ptr<Texture> Texture::LoadFile(const std::filesystem::path& file) {
    const auto bytes = Resources::ReadFile(file);
    if (!bytes) return nullptr;
    int w = 0, h = 0, channels = 0;
    stbi_set_flip_vertically_on_load_thread(1);
    // The final 4 makes stb expand the source to RGBA, so the copy below can count on w * h * 4
    // bytes whatever `channels` says.
    unsigned char* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes->data()),
                                                static_cast<int>(bytes->size()), &w, &h, &channels, 4);
    if (!data) return nullptr;
    std::vector<std::uint8_t> rgba(data, data + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(data);
    auto texture = std::make_shared<Texture>(w, h, std::move(rgba));
    texture->name = file.stem().string();
    return texture;
}

std::shared_ptr<Texture> Texture::Load(std::string_view resourcePath) {
    auto& cache = TheCache();
    {
        std::lock_guard lock(cache.mutex);
        if (auto it = cache.loaded.find(resourcePath); it != cache.loaded.end()) return it->second;
    }
    std::shared_ptr<Texture> texture;
    if (auto file = Resources::ResolvePath(resourcePath, {".png"})) {
        texture = LoadFile(*file);
        if (!texture) Log::Error("Texture '{}' could not be read from {}", resourcePath, file->string());
    } else {
        Log::Warning("Texture '{}' not found", resourcePath);
    }
    if (texture) texture->name = std::string(resourcePath);
    // The lock was free during the file read, so two threads may have loaded the same path;
    // emplace keeps the first entry and both return it. A failed load is stored as nullptr and not
    // tried again until ClearCache.
    std::lock_guard lock(cache.mutex);
    return cache.loaded.emplace(std::string(resourcePath), texture).first->second;
}

void Texture::ClearCache() {
    std::lock_guard lock(TheCache().mutex);
    TheCache().loaded.clear();
}

const std::shared_ptr<Texture>& Texture::White() {
    static const auto white = [] {
        auto t = std::make_shared<Texture>(1, 1);
        t->name = "White";
        return t;
    }();
    return white;
}

bool WritePng(const std::filesystem::path& file, int width, int height, const std::uint8_t* rgbaBottomUp) {
    if (width <= 0 || height <= 0 || !rgbaBottomUp) return false;
    std::error_code ec;
    // An error here is not reported by itself; without the directory the write below fails and the
    // answer is false.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    static std::mutex writing;  // the flip flag is global to stb
    std::lock_guard lock(writing);
    stbi_flip_vertically_on_write(1);
    const bool ok = stbi_write_png(file.string().c_str(), width, height, 4, rgbaBottomUp, width * 4) != 0;
    stbi_flip_vertically_on_write(0);
    return ok;
}

}  // namespace Engine
