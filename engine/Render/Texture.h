#pragma once
// An RGBA8 image kept on the CPU side; a backend uploads it on first use and again after Apply().
// Pixel art is the rule, so the default filter is Point (nearest). Rows run bottom to top, as GL reads.
// Load(resourcePath) caches by path for the whole process; a missing file answers nullptr and logs once.
#include <glm/glm.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class FilterMode { Point, Bilinear };
enum class WrapMode { Repeat, Clamp };

class Texture {
public:
    Texture(int width, int height);
    Texture(int width, int height, std::vector<std::uint8_t> rgba);

    std::string name;
    FilterMode filterMode = FilterMode::Point;
    WrapMode wrapMode = WrapMode::Repeat;

    int width() const { return _width; }
    int height() const { return _height; }
    const std::vector<std::uint8_t>& pixels() const { return _pixels; }
    glm::u8vec4 GetPixel(int x, int y) const;
    void SetPixel(int x, int y, glm::u8vec4 rgba);
    // Call after SetPixel so that backends upload the pixels again.
    void Apply() { ++_version; }

    std::uint64_t id() const { return _id; }
    std::uint64_t version() const { return _version; }

    // A PNG (or any format stb_image reads) from disk; nullptr when it cannot be read.
    static std::shared_ptr<Texture> LoadFile(const std::filesystem::path& file);
    // A packaged texture by resource path without extension ("Blocks/Textures/grass"), cached.
    static std::shared_ptr<Texture> Load(std::string_view resourcePath);
    static void ClearCache();
    // 1x1 opaque white: what an untextured material samples.
    static const std::shared_ptr<Texture>& White();

private:
    int _width;
    int _height;
    std::vector<std::uint8_t> _pixels;
    std::uint64_t _id;
    std::uint64_t _version = 1;
};

// Writes RGBA8 rows (bottom row first, as GL reads them) as a PNG; false when the file cannot be written.
bool WritePng(const std::filesystem::path& file, int width, int height, const std::uint8_t* rgbaBottomUp);

}  // namespace Engine
