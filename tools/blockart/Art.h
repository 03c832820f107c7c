#pragma once
// Procedural pixel art: a 32 x 32 RGBA canvas, deterministic noise and the painters of every texture.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace BlockArt {

struct Color {
    float r = 0, g = 0, b = 0, a = 1;
};
Color Hex(std::uint32_t rgb);
Color Mix(Color a, Color b, float t);
Color Shade(Color c, float factor);  // < 1 darker, > 1 lighter

class Canvas {
public:
    static constexpr int Size = 32;
    Canvas() : _pixels(Size * Size) {}
    Color& at(int x, int y) { return _pixels[Wrap(y) * Size + Wrap(x)]; }
    const Color& at(int x, int y) const { return _pixels[Wrap(y) * Size + Wrap(x)]; }
    void Fill(Color c);
    // Rows top first, as PNG stores them.
    std::vector<std::uint8_t> Rgba() const;

private:
    static int Wrap(int v) { return ((v % Size) + Size) % Size; }
    std::vector<Color> _pixels;
};

// Integer-hash noise in [0, 1): the same seed and cell always give the same value.
float Hash(int x, int y, int seed);
// Smooth value noise that tiles every 32 pixels.
float ValueNoise(float x, float y, int period, int seed);

using Painter = std::function<void(Canvas&)>;
struct Art {
    std::string folder;  // under Resources/
    std::string name;
    Painter paint;
};
const std::vector<Art>& AllArt();

}  // namespace BlockArt
