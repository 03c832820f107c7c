/*
 * Paints the block and instrument textures in code and lists them by folder, name and painter. A
 * painter lays down a ground, draws details over it and mostly ends with Bevel, which shades the
 * pixels already there and so has to come last. Variation comes from Hash with fixed seeds, so a
 * painter gives the same picture on every run, and changing a seed or the order of steps changes
 * the art.
 */
#include "Art.h"

#include <algorithm>
#include <cmath>

namespace BlockArt {

// Takes red from the top byte of the 24 bits and always gives full alpha: 0xff7a1f becomes about
// 1.0, 0.48, 0.12.
Color Hex(std::uint32_t rgb) {
    return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, 1.0f};
}
// t is not clamped: 0 gives a, 1 gives b, and values beyond that range overshoot. Alpha is blended
// as well.
Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
Color Shade(Color c, float f) {
    if (f >= 1.0f) return Mix(c, Color{1, 1, 1, c.a}, std::min(1.0f, f - 1.0f));
    return {c.r * f, c.g * f, c.b * f, c.a};
}

void Canvas::Fill(Color c) {
    std::fill(_pixels.begin(), _pixels.end(), c);
}

std::vector<std::uint8_t> Canvas::Rgba() const {
    std::vector<std::uint8_t> out;
    out.reserve(_pixels.size() * 4);
    // Clamping comes first because a float outside the byte's range must not be cast; the added
    // half rounds to nearest, so 0.5 becomes 128.
    auto byte = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    for (const auto& c : _pixels) out.insert(out.end(), {byte(c.r), byte(c.g), byte(c.b), byte(c.a)});
    return out;
}

// Mixes position and seed into a repeatable number from 0 up to, but not including, 1. The
// arithmetic is unsigned so that overflow wraps and negative coordinates are allowed. Keeping 24
// bits lets the float hold the value exactly.
float Hash(int x, int y, int seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0x1000000);
}

// Blends the hashes of the four lattice corners around the point. Corners wrap at `period`, which
// must be above 0, so the pattern repeats; the second modulo handles negatives, turning -1 into 7
// for a period of 8. The 3 - 2f curve flattens the blend at the corners, which hides the lattice:
// 0.25 becomes about 0.16.
float ValueNoise(float x, float y, int period, int seed) {
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - x0, fy = y - y0;
    auto corner = [&](int cx, int cy) {
        return Hash(((cx % period) + period) % period, ((cy % period) + period) % period, seed);
    };
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float top = corner(x0, y0) + (corner(x0 + 1, y0) - corner(x0, y0)) * sx;
    const float bottom = corner(x0, y0 + 1) + (corner(x0 + 1, y0 + 1) - corner(x0, y0 + 1)) * sx;
    return top + (bottom - top) * sy;
}

namespace {

constexpr int N = Canvas::Size;
using Palette = std::array<Color, 4>;  // dark to light

Palette P(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    return {Hex(a), Hex(b), Hex(c), Hex(d)};
}

// Mottled ground: smooth blotches broken up by a little per-pixel grain, snapped to four shades.
void Mottle(Canvas& c, const Palette& p, int seed, float blotch = 4.0f, float stretchX = 1.0f) {
    // The whole cells that fit across the canvas. It can be 0 when a blotch is wider than N, hence
    // the max below, since ValueNoise divides by it.
    const int period = static_cast<int>(N / blotch);
    for (int y = 0; y < N; ++y) {
        for (int x = 0; x < N; ++x) {
            const float v = 0.7f * ValueNoise(x / blotch / stretchX, y / blotch, std::max(1, period), seed) +
                            0.3f * Hash(x, y, seed + 17);
            // Noise 0.6 and grain 0.9 give 0.42 + 0.27 = 0.69, times 4 is 2.76, so shade 2. The
            // clamp guards the palette index at the top end.
            const int i = std::clamp(static_cast<int>(v * 4.0f), 0, 3);
            c.at(x, y) = p[i];
        }
    }
}

// The block's rim: lit from the top-left, shaded towards the bottom-right, so neighbours read apart.
void Bevel(Canvas& c, float light = 1.16f, float dark = 0.70f) {
    for (int i = 0; i < N; ++i) {
        // Edges add up where they meet: the top-left pixel is lit twice, and the top-right one is
        // both darkened and lit.
        c.at(i, 0) = Shade(c.at(i, 0), light);
        c.at(0, i) = Shade(c.at(0, i), light);
        c.at(i, N - 1) = Shade(c.at(i, N - 1), dark);
        c.at(N - 1, i) = Shade(c.at(N - 1, i), dark);
        c.at(i, N - 2) = Shade(c.at(i, N - 2), 0.88f);
        c.at(N - 2, i) = Shade(c.at(N - 2, i), 0.88f);
    }
}

// Hash is spread evenly over 0 to 1, so `density` is the share of pixels recoloured: 0.035 is
// about 35 in 1000. The outermost ring is left alone.
void Speckle(Canvas& c, Color color, float density, int seed) {
    for (int y = 1; y < N - 1; ++y)
        for (int x = 1; x < N - 1; ++x)
            if (Hash(x, y, seed) < density) c.at(x, y) = color;
}

// A thin random-walk crack.
void Crack(Canvas& c, int x, int y, int length, Color color, int seed) {
    // Steps go right with 45 %, down with 25 %, up with 15 % and diagonally down-right with 15 %,
    // so a crack drifts rightwards and never turns back. The clamp comes after the drawing, so the
    // start point itself must lie on the canvas.
    for (int i = 0; i < length; ++i) {
        c.at(x, y) = color;
        const float h = Hash(i, seed, 99);
        if (h < 0.45f)
            ++x;
        else if (h < 0.7f)
            ++y;
        else if (h < 0.85f)
            --y;
        else {
            ++x;
            ++y;
        }
        x = std::clamp(x, 1, N - 2);
        y = std::clamp(y, 1, N - 2);
    }
}

// A lump of ore: lit top-left pixel, bright core, dark rim to the bottom-right.
void Nugget(Canvas& c, int cx, int cy, int size, const Palette& gem, int seed) {
    for (int dy = -size; dy <= size; ++dy) {
        for (int dx = -size; dx <= size; ++dx) {
            // Up to 0.8 of jitter on the distance makes the outline ragged. For size 2, a pixel 2
            // away from the centre stays if its hash is at most 0.375.
            const float d = std::sqrt(float(dx * dx + dy * dy)) + Hash(cx + dx, cy + dy, seed) * 0.8f;
            if (d > size + 0.3f) continue;
            // For size 2, the pixel at (-1, -1) gets 0.5 and shade 3, the centre 0 and shade 2,
            // and (1, 1) gets -0.5 and shade 1; near the rim each drops one shade. The 0.01 keeps
            // a size of 0 from dividing by zero.
            const float lit = -(dx + dy) / (2.0f * size + 0.01f);  // +1 at the top-left
            int i = lit > 0.45f ? 3 : lit > -0.1f ? 2 : lit > -0.6f ? 1 : 0;
            if (d > size - 0.5f) i = std::max(0, i - 1);
            c.at(cx + dx, cy + dy) = gem[i];
        }
    }
    // From size 1 up this corner lies outside the round lump, so it reads as a small shadow cast
    // to the bottom-right.
    c.at(cx + size, cy + size) = Shade(gem[0], 0.6f);
}

void Ore(Canvas& c, const Palette& rock, const Palette& gem, int seed, int lumps) {
    Mottle(c, rock, seed, 5.0f);
    // Lumps on a loose grid so they never pile into one corner.
    for (int i = 0; i < lumps; ++i) {
        // Cells fill row by row, three to a row, and a tenth lump would return to the first cell.
        // Five lumps therefore leave the bottom row empty.
        const int gx = i % 3, gy = (i / 3) % 3;
        // The jitter runs from -2 to 1, so the first column's centres fall on 4 to 7 and the last
        // column's on 24 to 27.
        const int cx = 6 + gx * 10 + static_cast<int>(Hash(i, 1, seed) * 4) - 2;
        const int cy = 6 + gy * 10 + static_cast<int>(Hash(i, 2, seed) * 4) - 2;
        const int size = 2 + static_cast<int>(Hash(i, 3, seed) * 1.6f);
        Nugget(c, cx, cy, size, gem, seed + i);
    }
    Bevel(c);
}

// Shared by Stone and several ores, so that an ore's rock matches the plain block. These are
// filled at start-up, so AllArt must not be called from another file's static initialiser, which
// may run earlier.
const Palette StoneRock = P(0x6a6e73, 0x7b7f85, 0x8b9096, 0x9ca1a7);
const Palette DeepRock = P(0x3f424a, 0x4a4e57, 0x565b65, 0x626873);

void Grass(Canvas& c) {
    Mottle(c, P(0x3d7a29, 0x4b9431, 0x5dac3a, 0x74c44a), 11, 4.0f);
    // Blades: short upright strokes, lit on top.
    for (int i = 0; i < 70; ++i) {
        const int x = static_cast<int>(Hash(i, 5, 11) * N), y = static_cast<int>(Hash(i, 6, 11) * N);
        const int len = 2 + static_cast<int>(Hash(i, 7, 11) * 3);
        const bool light = Hash(i, 8, 11) < 0.55f;
        // A blade that starts near the bottom runs past N - 1, so this relies on how Canvas::at
        // treats coordinates off the canvas.
        for (int k = 0; k < len; ++k) c.at(x, y + k) = light ? Hex(0x8fd95c) : Hex(0x2f6420);
    }
    for (int i = 0; i < 5; ++i) {
        // Centres fall on 3 to 28, which leaves room for the petals one pixel to each side.
        const int x = 3 + static_cast<int>(Hash(i, 9, 11) * 26),
                  y = 3 + static_cast<int>(Hash(i, 10, 11) * 26);
        const Color petal = i % 2 ? Hex(0xf6d743) : Hex(0xf4f1e8);
        c.at(x, y) = Hex(0xe3a21a);
        c.at(x - 1, y) = c.at(x + 1, y) = c.at(x, y - 1) = c.at(x, y + 1) = petal;
    }
    Bevel(c);
}

void Dirt(Canvas& c) {
    Mottle(c, P(0x5a3a21, 0x6d482a, 0x835a33, 0x98693c), 21, 3.0f);
    Speckle(c, Hex(0xa88660), 0.035f, 22);
    // Drawn after the light grains, so the dark one wins where both land; the pebbles then cover
    // either.
    Speckle(c, Hex(0x432a17), 0.05f, 23);
    for (int i = 0; i < 4; ++i)
        Nugget(c, 6 + static_cast<int>(Hash(i, 1, 24) * 20), 6 + static_cast<int>(Hash(i, 2, 24) * 20), 1,
               P(0x5e5045, 0x7d6d5f, 0x9a8a7a, 0xb5a796), 24 + i);
    Bevel(c);
}

void Clay(Canvas& c) {
    // Smooth bands laid down flat.
    Mottle(c, P(0x94553a, 0xa86446, 0xbb7552, 0xcc8660), 31, 4.0f, 4.0f);
    for (int x = 0; x < N; ++x) {
        // The cast cuts the wave to -1, 0 or 1, so the light line runs at 9 to 11 and the dark one
        // follows it 11 rows lower.
        const int y = 10 + static_cast<int>(std::sin(x * 0.4f) * 1.5f);
        c.at(x, y) = Hex(0xd99a72);
        c.at(x, y + 11) = Hex(0x86492f);
    }
    Bevel(c);
}

void Gravel(Canvas& c) {
    // This dark fill is what shows between the stones, which do not cover everything.
    c.Fill(Hex(0x4f4944));
    const Palette stones[3] = {P(0x6b635c, 0x857c74, 0x9f968d, 0xbab2a9),
                               P(0x5d5f63, 0x767a80, 0x90959b, 0xacb1b7),
                               P(0x6e5a48, 0x88705a, 0xa1876e, 0xb99f86)};
    for (int i = 0; i < 22; ++i) {
        const int x = static_cast<int>(Hash(i, 1, 41) * N), y = static_cast<int>(Hash(i, 2, 41) * N);
        // i % 3 picks both size and palette, so the stones of size 3 are the ones in stones[0].
        // Later stones cover earlier ones, and those centred near an edge reach off the canvas.
        Nugget(c, x, y, 2 + (i % 3 == 0), stones[i % 3], 41 + i);
    }
    Bevel(c);
}

void Sand(Canvas& c) {
    Mottle(c, P(0xd4bb74, 0xdfc985, 0xe8d595, 0xf1e2ad), 51, 5.0f);
    for (int row = 0; row < 4; ++row) {
        for (int x = 0; x < N; ++x) {
            // Ripples sit around rows 4, 12, 20 and 28. The row * 5 shifts each wave sideways so
            // that they do not run in step.
            const int y = 4 + row * 8 + static_cast<int>(std::sin((x + row * 5) * 0.35f) * 1.6f);
            c.at(x, y) = Hex(0xc4a862);
        }
    }
    // Comes after the ripples so that bright grains break up their lines.
    Speckle(c, Hex(0xfbf1cf), 0.04f, 52);
    Bevel(c);
}

void Stone(Canvas& c) {
    Mottle(c, StoneRock, 61, 5.0f);
    Crack(c, 4, 6, 14, Hex(0x54585d), 61);
    Crack(c, 15, 20, 12, Hex(0x54585d), 62);
    Speckle(c, Hex(0xb0b5ba), 0.02f, 63);
    Bevel(c);
}

void Granite(Canvas& c) {
    Mottle(c, P(0x8a7572, 0x9c8681, 0xae9891, 0xc0aaa2), 71, 3.0f);
    // Each pass needs its own seed: with a shared one, the pixels under 0.05 would all be among
    // those under 0.07, and the later colours would cover much of the dark grain.
    Speckle(c, Hex(0x3b3131), 0.07f, 72);
    Speckle(c, Hex(0xece3de), 0.05f, 73);
    Speckle(c, Hex(0xd08a7f), 0.05f, 74);
    Bevel(c);
}

void Slate(Canvas& c) {
    Mottle(c, P(0x3b4350, 0x454e5c, 0x505a69, 0x5c6777), 81, 4.0f, 5.0f);
    for (int layer = 0; layer < 5; ++layer) {
        const int y = 3 + layer * 6;
        for (int x = 0; x < N; ++x) {
            // x / 7 gives seven neighbouring pixels the same hash, so the seam runs level and then
            // steps by one pixel instead of jittering.
            const int off = Hash(x / 7, layer, 82) < 0.5f ? 0 : 1;
            c.at(x, y + off) = Hex(0x2d333d);
            c.at(x, y + off + 1) = Hex(0x6b7788);
        }
    }
    Bevel(c);
}

void Basalt(Canvas& c) {
    Mottle(c, P(0x28282d, 0x303036, 0x393940, 0x43434b), 91, 3.0f);
    // Column joints: vertical seams with a lit edge.
    const int seams[] = {7, 16, 25};
    for (int s : seams) {
        for (int y = 0; y < N; ++y) {
            // The seam shifts by one pixel every eight rows: rows 0 to 7 stay at s, rows 8 to 15
            // move to s + 1.
            const int x = s + (y / 8 % 2 ? 1 : 0);
            c.at(x, y) = Hex(0x18181b);
            c.at(x + 1, y) = Hex(0x55555f);
        }
    }
    Bevel(c, 1.2f, 0.65f);
}

void Magma(Canvas& c) {
    Mottle(c, P(0x261210, 0x351812, 0x461f15, 0x57271a), 101, 3.0f);
    // Glowing veins where the noise crosses its middle.
    for (int y = 0; y < N; ++y) {
        for (int x = 0; x < N; ++x) {
            const float v = ValueNoise(x / 5.0f, y / 5.0f, 6, 102);
            // The distance from the middle picks the heat: noise of 0.56 gives 0.06 and so orange,
            // under 0.035 is the bright core, and from 0.11 on the dark ground stays.
            const float d = std::abs(v - 0.5f);
            if (d < 0.035f)
                c.at(x, y) = Hex(0xffc04a);
            else if (d < 0.075f)
                c.at(x, y) = Hex(0xff7a1f);
            else if (d < 0.11f)
                c.at(x, y) = Hex(0xc2360f);
        }
    }
    Bevel(c, 1.1f, 0.7f);
}

void Chest(Canvas& c) {
    const Palette wood = P(0x6a3f1f, 0x835026, 0x9b6230, 0xb2763f);
    Mottle(c, wood, 111, 6.0f, 4.0f);
    for (int y = 0; y < N; ++y) {
        for (int x = 0; x < N; ++x) {
            if (y % 8 == 7)
                c.at(x, y) = Hex(0x4a2a13);  // plank seams
            else if (Hash(x / 3, y, 112) < 0.08f)
                c.at(x, y) = Shade(c.at(x, y), 0.85f);
        }
    }
    const Color gold = Hex(0xe6b53a), goldDark = Hex(0xa87a1c), goldLight = Hex(0xffe07a);
    for (int i = 0; i < N; ++i) {
        for (int k = 0; k < 3; ++k) {
            const Color band = k == 0 ? goldLight : k == 1 ? gold : goldDark;
            c.at(i, k) = c.at(k, i) = band;
            // The shades run the other way here, dark outermost, so the frame looks lit from the
            // top-left. It takes the place of Bevel, which this painter does not call.
            c.at(i, N - 1 - k) = c.at(N - 1 - k, i) = k == 0 ? goldDark : k == 1 ? gold : goldLight;
        }
        c.at(i, 15) = goldLight;
        c.at(i, 16) = gold;
        c.at(i, 17) = goldDark;
    }
    // The lock.
    for (int y = 12; y <= 21; ++y)
        for (int x = 13; x <= 18; ++x)
            c.at(x, y) = (x == 13 || y == 12) ? goldLight : (x == 18 || y == 21) ? goldDark : gold;
    // The keyhole comes last because the plate above fills these pixels too.
    c.at(15, 15) = c.at(16, 15) = c.at(15, 16) = c.at(16, 16) = Hex(0x2a1a0c);
    c.at(15, 17) = c.at(16, 18) = c.at(15, 18) = Hex(0x2a1a0c);
}

// Instrument atlases: the left half is the handle (or body), the right half the head.
void TwoTone(Canvas& c, const Palette& left, const Palette& right, int seed) {
    // Mottle paints a whole canvas, so each half is cut from a full one of its own.
    Canvas a, b;
    Mottle(a, left, seed, 4.0f, 3.0f);
    Mottle(b, right, seed + 1, 4.0f);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) c.at(x, y) = x < N / 2 ? a.at(x, y) : b.at(x, y);
    for (int y = 0; y < N; ++y) {
        // Darkening one side of the join and lighting the other makes a visible crease between the
        // two parts.
        c.at(N / 2 - 1, y) = Shade(c.at(N / 2 - 1, y), 0.75f);
        c.at(N / 2, y) = Shade(c.at(N / 2, y), 1.15f);
    }
    Bevel(c, 1.15f, 0.75f);
}

void Pickaxe(Canvas& c) {
    TwoTone(c, P(0x6b4121, 0x80512a, 0x966234, 0xab7440), P(0x77818c, 0x919ba6, 0xb1bac4, 0xd7dee6), 201);
}
void Shovel(Canvas& c) {
    TwoTone(c, P(0x8a5a2e, 0xa06b38, 0xb57d44, 0xc99153), P(0x5f7186, 0x788ba1, 0x95a8bd, 0xb9cadb), 211);
}
void Anvil(Canvas& c) {
    Mottle(c, P(0x34373d, 0x41454c, 0x4f545c, 0x5e646d), 221, 4.0f);
    for (int x = 0; x < N; ++x) c.at(x, 3) = Hex(0x8a919b);
    Bevel(c, 1.3f, 0.6f);
}
void Tnt(Canvas& c) {
    for (int y = 0; y < N; ++y) {
        for (int x = 0; x < N; ++x) {
            // Sticks are eight pixels wide. The column within a stick picks the shade, dark at
            // both sides and bright at 1 and 2, which makes it look round.
            const int stick = x / 8, sx = x % 8;
            Color red = Hex(0xc42c22);
            if (sx == 0)
                red = Hex(0x7e1812);
            else if (sx == 1 || sx == 2)
                red = Hex(0xe0493b);
            else if (sx == 7)
                red = Hex(0x9a2019);
            c.at(x, y) = Hash(x, y, 231 + stick) < 0.06f ? Shade(red, 0.9f) : red;
        }
    }
    // The paper band with its block letters.
    for (int y = 11; y <= 20; ++y)
        for (int x = 0; x < N; ++x) c.at(x, y) = (y == 11 || y == 20) ? Hex(0xbdb7a8) : Hex(0xf1ece0);
    const char* letters[5] = {"### #  # ###", " #  ## #  # ", " #  # ##  # ", " #  #  #  # ", " #  #  #  # "};
    for (int row = 0; row < 5; ++row)
        for (int col = 0; letters[row][col]; ++col)
            if (letters[row][col] == '#') {
                // Each letter cell is two pixels wide and one tall, so the twelve columns cover x
                // 4 to 27 and the five rows y 13 to 17, inside the band.
                c.at(4 + col * 2, 13 + row) = Hex(0x1e1a17);
                c.at(5 + col * 2, 13 + row) = Hex(0x1e1a17);
            }
    Bevel(c, 1.1f, 0.7f);
}
void Stickman(Canvas& c) {
    TwoTone(c, P(0x24508f, 0x2e62a8, 0x3a75c0, 0x4c8ad6), P(0xd99a5b, 0xe8ae6e, 0xf2c285, 0xf9d6a3), 241);
}

}  // namespace

// Builds the list on the first call and returns the same one afterwards, so the reference stays
// good until the program ends. Nothing is painted here; that happens when a caller runs an entry's
// painter.
const std::vector<Art>& AllArt() {
    using namespace std::placeholders;
    static const std::vector<Art> all = [] {
        std::vector<Art> a;
        auto block = [&](std::string name, Painter p) {
            a.push_back({"Blocks/Textures", std::move(name), std::move(p)});
        };
        auto ore = [&](std::string name, const Palette& rock, const Palette& gem, int seed, int lumps) {
            // Captures by value, since the painter outlives the palettes and numbers passed to
            // this call.
            block(std::move(name), [=](Canvas& c) { Ore(c, rock, gem, seed, lumps); });
        };
        block("grass", Grass);
        block("dirt", Dirt);
        block("clay", Clay);
        block("gravel", Gravel);
        block("sand", Sand);
        block("stone", Stone);
        block("granite", Granite);
        block("slate", Slate);
        block("basalt", Basalt);
        block("magma", Magma);
        // Ore adds the lump's index to the seed, so seeds ten apart keep these ores, with at most
        // seven lumps each, from sharing one.
        ore("coal_ore", StoneRock, P(0x141416, 0x232327, 0x34343a, 0x4e4e57), 301, 7);
        // Not a plain dark-to-light ramp: the first and last shades are green, so the rim and the
        // highlight look tarnished around an orange core.
        ore("copper_ore", StoneRock, P(0x2f7f66, 0xc2632a, 0xe8893f, 0x9fe3c6), 311, 6);
        ore("iron_ore", StoneRock, P(0x8a4f3c, 0xc07d62, 0xe3a88b, 0xf7d9c8), 321, 6);
        ore("silver_ore", StoneRock, P(0x7f8a97, 0xaeb8c4, 0xd7dee6, 0xffffff), 331, 6);
        ore("gold_ore", StoneRock, P(0xa06d0e, 0xd9a51c, 0xffd84a, 0xfff4b0), 341, 6);
        ore("ruby_ore", DeepRock, P(0x6d0c1a, 0xb5182f, 0xec4257, 0xffb3bd), 351, 5);
        ore("emerald_ore", DeepRock, P(0x0b5c32, 0x15994f, 0x45d583, 0xc2ffd9), 361, 5);
        ore("diamond_ore", DeepRock, P(0x1a7e9a, 0x43c8e0, 0x9ff0ff, 0xffffff), 371, 6);
        block("chest", Chest);
        auto instrument = [&](std::string name, Painter p) {
            a.push_back({"Instruments/Textures", std::move(name), std::move(p)});
        };
        instrument("pickaxe", Pickaxe);
        instrument("shovel", Shovel);
        instrument("anvil", Anvil);
        instrument("tnt", Tnt);
        instrument("stickman", Stickman);
        return a;
    }();
    return all;
}

}  // namespace BlockArt
