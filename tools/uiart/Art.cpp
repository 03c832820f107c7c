/*
 * Draws the interface's images, from buttons, panels and flags to tool, perk and booster icons,
 * out of shapes computed in code. Shapes are distance functions that get joined, cut or grown,
 * then painted onto an Image in layers, usually shadow, dark outline, shaded fill and highlight;
 * later layers cover earlier ones, so the order of calls matters. Tool icons and symbols use
 * 128-unit coordinates that a Frame scales, which lets one be reused inside another. AllPieces
 * collects a name, a size and a drawing function per image, and nothing is painted until a caller
 * runs that function.
 */
#include "Art.h"

#include <cmath>
#include <numbers>

namespace UiArt {
namespace {

constexpr float Pi = std::numbers::pi_v<float>;
const Col White{1, 1, 1, 1};
const Col Ink = Hex(0x2B1D14);  // outlines: a warm near-black

// An outlined shape: the outline first (the shape grown by `w`), then the fill with a top-down shine.
void Outlined(Image& img, const Sdf& s, Col fill, float w, float y0, float y1, Col outline = Ink) {
    // The outline is a whole enlarged copy, not a ring, so the fill has to come second; what stays
    // visible is the rim of width w.
    img.Fill(Offset(s, w), outline);
    img.FillVertical(s, Lighter(fill, 0.25f), Darker(fill, 0.12f), y0, y1);
}

void DropShadow(Image& img, const Sdf& s, float dy = 4.0f, float blur = 6.0f) {
    // Sampling the shape at y - dy moves it down: with dy 4, the point at height 100 gets the
    // distance the shape has at 96.
    img.Shadow([s, dy](float x, float y) { return s(x, y - dy); }, Col{0, 0, 0, 0.35f}, blur);
}

// Gives steps + 1 points, since both ends are included. When a1 is less than a0 the points run the
// other way round, which Pickaxe relies on. steps must not be 0, as it is the divisor.
std::vector<V> Arc(float cx, float cy, float r, float a0, float a1, int steps) {
    std::vector<V> v;
    for (int i = 0; i <= steps; ++i) {
        const float a = a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(steps);
        v.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return v;
}

// Vertices alternate between the outer and the inner radius, Pi / points apart, so a five-pointed
// star has ten of them at 36 degree steps. As y grows downwards, the default rotation puts the
// first tip straight up.
std::vector<V> Star(float cx, float cy, float outer, float inner, int points, float rotation = -Pi / 2) {
    std::vector<V> v;
    for (int i = 0; i < points * 2; ++i) {
        const float r = i % 2 == 0 ? outer : inner;
        const float a = rotation + static_cast<float>(i) * Pi / static_cast<float>(points);
        v.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return v;
}

// Maps a 128-unit design square onto a square of `size` pixels at (ox, oy).
struct Frame {
    // ox and oy are the pixel position of the square's corner and k is pixels per unit. X, Y and P
    // are for positions; L leaves out the origin and is for radii and other lengths. The defaults
    // map units to pixels one to one, and {16, 16, 0.75} puts unit 64 at pixel 64 and turns a
    // radius of 36 into 27.
    float ox = 0, oy = 0, k = 1;
    float X(float u) const { return ox + u * k; }
    float Y(float u) const { return oy + u * k; }
    float L(float u) const { return u * k; }
    V P(float x, float y) const { return {X(x), Y(y)}; }
};

// ---- icons ----

void Coin(Image& img, Frame f) {
    const auto outer = Circle(f.X(64), f.Y(64), f.L(50));
    DropShadow(img, outer, f.L(4), f.L(6));
    Outlined(img, outer, Hex(0xF7B500), f.L(5), f.Y(14), f.Y(114));
    img.FillVertical(Circle(f.X(64), f.Y(64), f.L(36)), Hex(0xFFD24A), Hex(0xE89A00), f.Y(28), f.Y(100));
    img.Fill(Ring(f.X(64), f.Y(64), f.L(36), f.L(4)), Hex(0xC77700));
    // An embossed star and a shine.
    img.Fill(Polygon(Star(f.X(64), f.Y(66), f.L(22), f.L(10), 5)), Hex(0xFFF0A8));
    img.Fill(Capsule(f.P(38, 40), f.P(52, 28), f.L(5)), Col{1, 1, 1, 0.75f});
}

void Diamond(Image& img, Frame f) {
    const std::vector<V> gem = {f.P(34, 30), f.P(94, 30), f.P(116, 54), f.P(64, 112), f.P(12, 54)};
    const auto shape = Polygon(gem);
    DropShadow(img, shape, f.L(4), f.L(6));
    img.Fill(Offset(shape, f.L(5)), Hex(0x0B3A5C));
    img.FillVertical(shape, Hex(0x8FF3FF), Hex(0x1E9BE0), f.Y(30), f.Y(112));
    // Facets.
    img.Fill(Polygon({f.P(34, 30), f.P(64, 30), f.P(48, 54), f.P(12, 54)}), Hex(0xC9FBFF));
    // The four facets leave two parts of the gem to the gradient below them: the triangle at the
    // upper right, from (80, 54) to (116, 54) and up to (94, 30), and the one at the lower left,
    // from (12, 54) to (48, 54) and down to (64, 112).
    img.Fill(Polygon({f.P(64, 30), f.P(94, 30), f.P(80, 54), f.P(48, 54)}), Hex(0x6EE0FF));
    img.Fill(Polygon({f.P(48, 54), f.P(80, 54), f.P(64, 112)}), Hex(0x49C4F5));
    img.Fill(Polygon({f.P(80, 54), f.P(116, 54), f.P(64, 112)}), Hex(0x1A86D0));
    img.Fill(Capsule(f.P(30, 44), f.P(40, 36), f.L(3)), Col{1, 1, 1, 0.9f});
}

void Pickaxe(Image& img, Frame f) {
    const auto handle = Capsule(f.P(30, 108), f.P(86, 38), f.L(7));
    std::vector<V> head = Arc(f.X(70), f.Y(104), f.L(78), -Pi * 0.83f, -Pi * 0.17f, 24);
    // The head is a crescent between two arcs. The inner one runs from right to left, so the
    // joined list goes round once without crossing itself. In the middle the outer arc reaches y
    // 104 - 78 = 26 and the inner one 118 - 80 = 38, which makes the head 12 units thick there.
    auto inner = Arc(f.X(70), f.Y(118), f.L(80), -Pi * 0.2f, -Pi * 0.8f, 24);
    head.insert(head.end(), inner.begin(), inner.end());
    const auto headShape = Polygon(head);
    // One shadow for the union: two translucent shadows would darken twice where the parts
    // overlap. The handle is then drawn before the head, which covers its upper end.
    DropShadow(img, Union(handle, headShape), f.L(4), f.L(6));
    Outlined(img, handle, Hex(0xA8672E), f.L(5), f.Y(30), f.Y(110));
    Outlined(img, headShape, Hex(0xB8C4CF), f.L(5), f.Y(20), f.Y(60));
    img.Fill(Capsule(f.P(36, 40), f.P(60, 30), f.L(3)), Col{1, 1, 1, 0.7f});
}

void Shovel(Image& img, Frame f) {
    const auto handle = Capsule(f.P(34, 24), f.P(74, 74), f.L(6));
    const auto grip = Capsule(f.P(20, 36), f.P(46, 12), f.L(7));
    const std::vector<V> blade = {f.P(66, 62),   f.P(88, 56),  f.P(112, 84),
                                  f.P(110, 110), f.P(84, 112), f.P(58, 88)};
    const auto bladeShape = Offset(Polygon(blade), f.L(4));
    DropShadow(img, Union(Union(handle, grip), bladeShape), f.L(4), f.L(6));
    Outlined(img, handle, Hex(0xA8672E), f.L(5), f.Y(20), f.Y(80));
    Outlined(img, grip, Hex(0x7A4A22), f.L(5), f.Y(10), f.Y(40));
    Outlined(img, bladeShape, Hex(0xAEB9C4), f.L(5), f.Y(56), f.Y(114));
    img.Fill(Capsule(f.P(72, 72), f.P(96, 98), f.L(3)), Col{1, 1, 1, 0.55f});
}

void Anvil(Image& img, Frame f) {
    const std::vector<V> body = {f.P(10, 34), f.P(40, 34), f.P(40, 30),  f.P(118, 30),  f.P(118, 52),
                                 f.P(92, 60), f.P(86, 80), f.P(104, 96), f.P(104, 108), f.P(28, 108),
                                 f.P(28, 96), f.P(46, 80), f.P(42, 60),  f.P(28, 52)};
    const auto shape = Offset(Polygon(body), f.L(2));
    DropShadow(img, shape, f.L(4), f.L(6));
    Outlined(img, shape, Hex(0x6C7A89), f.L(5), f.Y(28), f.Y(110));
    img.Fill(RoundRect(f.X(42), f.Y(32), f.X(114), f.Y(40), f.L(3)), Hex(0xB7C3CF));
}

void Tnt(Image& img, Frame f) {
    const auto fuse = Capsule(f.P(64, 30), f.P(78, 12), f.L(3));
    Sdf sticks = RoundRect(f.X(26), f.Y(34), f.X(52), f.Y(112), f.L(10));
    sticks = Union(sticks, RoundRect(f.X(51), f.Y(30), f.X(77), f.Y(112), f.L(10)));
    sticks = Union(sticks, RoundRect(f.X(76), f.Y(34), f.X(102), f.Y(112), f.L(10)));
    DropShadow(img, sticks, f.L(4), f.L(6));
    img.Fill(Offset(fuse, f.L(3)), Ink);
    img.Fill(fuse, Hex(0xD9C6A0));
    // The ink goes behind the joined bundle, so it surrounds the three sticks as a group. Filling
    // them one by one afterwards gives each its own gradient, and as neighbours overlap by one
    // unit (26 to 52, 51 to 77) no ink shows between their straight sides.
    img.Fill(Offset(sticks, f.L(5)), Ink);
    for (float x0 : {26.0f, 51.0f, 76.0f}) {
        const float top = x0 == 51.0f ? 30.0f : 34.0f;
        img.FillVertical(RoundRect(f.X(x0), f.Y(top), f.X(x0 + 26), f.Y(112), f.L(10)), Hex(0xF2564A),
                         Hex(0xB5231B), f.Y(top), f.Y(112));
        img.Fill(Capsule(f.P(x0 + 8, top + 10), f.P(x0 + 8, 100), f.L(3)), Col{1, 1, 1, 0.35f});
    }
    img.Fill(Offset(RoundRect(f.X(20), f.Y(62), f.X(108), f.Y(82), f.L(4)), f.L(4)), Ink);
    img.FillVertical(RoundRect(f.X(20), f.Y(62), f.X(108), f.Y(82), f.L(4)), Hex(0xFFF1C9), Hex(0xE8CF8C),
                     f.Y(62), f.Y(82));
    img.Fill(Polygon(Star(f.X(80), f.Y(12), f.L(14), f.L(6), 6)), Hex(0xFFB300));
    img.Fill(Polygon(Star(f.X(80), f.Y(12), f.L(7), f.L(3), 6)), Hex(0xFFF59D));
}

void Stickman(Image& img, Frame f) {
    const float w = f.L(7);
    // Limbs share joint points, the hip at (56, 82) and the shoulder at (60, 58), so the capsules
    // merge into one figure. Outlining the union avoids ink lines across the joints.
    Sdf body = Capsule(f.P(60, 50), f.P(56, 82), w);
    body = Union(body, Capsule(f.P(56, 82), f.P(40, 112), w));
    body = Union(body, Capsule(f.P(56, 82), f.P(74, 112), w));
    body = Union(body, Capsule(f.P(60, 58), f.P(36, 74), w));
    body = Union(body, Capsule(f.P(60, 58), f.P(84, 50), w));
    const auto head = Circle(f.X(62), f.Y(34), f.L(15));
    const auto tool = Capsule(f.P(84, 50), f.P(102, 20), f.L(4));
    const std::vector<V> pick = Arc(f.X(102), f.Y(30), f.L(18), -Pi * 1.05f, -Pi * 0.2f, 12);
    DropShadow(img, Union(body, head), f.L(4), f.L(6));
    img.Fill(Offset(tool, f.L(3)), Ink);
    img.Fill(tool, Hex(0xA8672E));
    img.Fill(Offset(Capsule(pick.front(), pick.back(), f.L(4)), f.L(3)), Ink);
    img.Fill(Capsule(pick.front(), pick.back(), f.L(4)), Hex(0xB8C4CF));
    img.Fill(Offset(body, f.L(3)), Ink);
    img.Fill(body, Hex(0x3B3F58));
    Outlined(img, head, Hex(0xFFD9B0), f.L(3), f.Y(20), f.Y(50));
    // A miner's helmet with its lamp.
    const auto helmet =
        Subtract(Circle(f.X(62), f.Y(32), f.L(17)), RoundRect(f.X(30), f.Y(30), f.X(94), f.Y(60), 0));
    // The box cut from the circle is wider than it and starts at y 30, so what stays is the dome
    // above that height. It is drawn after the head in order to cover the top of it.
    img.Fill(Offset(helmet, f.L(3)), Ink);
    img.FillVertical(helmet, Hex(0xFFE066), Hex(0xF0A500), f.Y(14), f.Y(30));
    img.Fill(Circle(f.X(62), f.Y(22), f.L(4)), Hex(0xFFFDE7));
}

// ---- symbols for perk tiles (white, drawn in a 128 design square) ----

void Symbol(Image& img, Frame f, const std::string& kind) {
    const Col s = White;
    // Paints a symbol in three passes: a faint copy 4 units lower, a translucent dark rim 4 units
    // wide, then the shape in c. The rim pass also tints the inside, which the last pass paints
    // over.
    auto shadowed = [&](const Sdf& shape, Col c) {
        img.Fill([shape, dy = f.L(4)](float x, float y) { return shape(x, y - dy); }, Col{0, 0, 0, 0.3f});
        img.Fill(Offset(shape, f.L(4)), Col{0.1f, 0.08f, 0.08f, 0.55f});
        img.Fill(shape, c);
    };
    // A kind that matches none of these names draws nothing, and no error is reported. The names
    // must agree with those in Perks and in the booster table.
    if (kind == "bolt") {
        shadowed(Polygon({f.P(72, 12), f.P(30, 72), f.P(60, 72), f.P(50, 116), f.P(98, 50), f.P(66, 50),
                          f.P(80, 12)}),
                 Hex(0xFFE45C));
    } else if (kind == "burst") {
        shadowed(Polygon(Star(f.X(64), f.Y(64), f.L(50), f.L(24), 8)), Hex(0xFF7043));
        img.Fill(Polygon(Star(f.X(64), f.Y(64), f.L(24), f.L(12), 8)), Hex(0xFFE082));
    } else if (kind == "double") {
        shadowed(
            Union(Polygon({f.P(20, 30), f.P(58, 64), f.P(20, 98), f.P(20, 76), f.P(34, 64), f.P(20, 52)}),
                  Polygon({f.P(62, 30), f.P(100, 64), f.P(62, 98), f.P(62, 76), f.P(76, 64), f.P(62, 52)})),
            s);
    } else if (kind == "coin") {
        // A nested frame puts a whole icon inside this one: 0.8 of 128 is about 102 units, and the
        // offset of 12 nearly centres it. The offset goes through f.L because the inner origin is
        // in pixels, and the two scales multiply.
        Coin(img, {f.ox + f.L(12), f.oy + f.L(12), f.k * 0.8f});
    } else if (kind == "coinplus" || kind == "diamondplus") {
        if (kind == "coinplus")
            Coin(img, {f.ox, f.oy + f.L(8), f.k * 0.75f});
        else
            Diamond(img, {f.ox, f.oy + f.L(8), f.k * 0.75f});
        shadowed(Union(RoundRect(f.X(86), f.Y(56), f.X(98), f.Y(104), f.L(4)),
                       RoundRect(f.X(68), f.Y(74), f.X(116), f.Y(86), f.L(4))),
                 s);
    } else if (kind == "diamond") {
        Diamond(img, {f.ox + f.L(12), f.oy + f.L(12), f.k * 0.8f});
    } else if (kind == "clock") {
        shadowed(Ring(f.X(64), f.Y(66), f.L(40), f.L(12)), s);
        shadowed(Union(Capsule(f.P(64, 66), f.P(64, 40), f.L(6)), Capsule(f.P(64, 66), f.P(84, 76), f.L(6))),
                 s);
    } else if (kind == "plus") {
        shadowed(Union(RoundRect(f.X(52), f.Y(20), f.X(76), f.Y(108), f.L(8)),
                       RoundRect(f.X(20), f.Y(52), f.X(108), f.Y(76), f.L(8))),
                 s);
    } else if (kind == "up") {
        shadowed(Polygon({f.P(64, 14), f.P(108, 62), f.P(80, 62), f.P(80, 112), f.P(48, 112), f.P(48, 62),
                          f.P(20, 62)}),
                 Hex(0x7CFF6B));
    } else if (kind == "dots") {
        Sdf d = Circle(f.X(64), f.Y(64), f.L(14));
        for (int i = 0; i < 6; ++i) {
            const float a = static_cast<float>(i) * Pi / 3.0f;
            d = Union(d, Circle(f.X(64 + 40 * std::cos(a)), f.Y(64 + 40 * std::sin(a)), f.L(9)));
        }
        shadowed(d, s);
    } else if (kind == "rebound") {
        // From -Pi to 0 the arc passes over the top, from (28, 76) to (100, 76). A chain of 16
        // capsules between its 17 points turns it into a thick line: the first pair starts the
        // union and the loop adds the rest, with i + 1 < arc.size() keeping the last access in
        // range. The triangle under its right end forms an arrowhead pointing down.
        auto arc = Arc(f.X(64), f.Y(76), f.L(36), -Pi, 0.0f, 16);
        Sdf a = Capsule(arc[0], arc[1], f.L(8));
        for (std::size_t i = 1; i + 1 < arc.size(); ++i) a = Union(a, Capsule(arc[i], arc[i + 1], f.L(8)));
        a = Union(a, Polygon({f.P(84, 80), f.P(116, 80), f.P(100, 108)}));
        shadowed(a, s);
    } else if (kind == "wide") {
        Sdf a = Polygon({f.P(64, 8), f.P(84, 32), f.P(44, 32)});
        a = Union(a, Polygon({f.P(64, 120), f.P(84, 96), f.P(44, 96)}));
        a = Union(a, Polygon({f.P(8, 64), f.P(32, 44), f.P(32, 84)}));
        a = Union(a, Polygon({f.P(120, 64), f.P(96, 44), f.P(96, 84)}));
        a = Union(a, RoundRect(f.X(40), f.Y(40), f.X(88), f.Y(88), f.L(8)));
        shadowed(a, s);
    } else if (kind == "cross") {
        shadowed(
            Union(Capsule(f.P(30, 30), f.P(98, 98), f.L(11)), Capsule(f.P(98, 30), f.P(30, 98), f.L(11))),
            Hex(0xFF5A4F));
    } else if (kind == "crew") {
        Sdf a = Circle(f.X(64), f.Y(44), f.L(16));
        a = Union(a, RoundRect(f.X(44), f.Y(62), f.X(84), f.Y(104), f.L(16)));
        a = Union(a, Circle(f.X(28), f.Y(58), f.L(12)));
        a = Union(a, RoundRect(f.X(12), f.Y(72), f.X(44), f.Y(104), f.L(12)));
        a = Union(a, Circle(f.X(100), f.Y(58), f.L(12)));
        a = Union(a, RoundRect(f.X(84), f.Y(72), f.X(116), f.Y(104), f.L(12)));
        shadowed(a, s);
    } else if (kind == "fast") {
        shadowed(
            Union(Polygon({f.P(14, 26), f.P(56, 64), f.P(14, 102), f.P(14, 80), f.P(32, 64), f.P(14, 48)}),
                  Union(Polygon(
                            {f.P(50, 26), f.P(92, 64), f.P(50, 102), f.P(50, 80), f.P(68, 64), f.P(50, 48)}),
                        Polygon({f.P(86, 26), f.P(120, 64), f.P(86, 102)}))),
            Hex(0x9CFFEA));
    }
}

// One perk icon: id ends the image's path, tile is the background colour, and symbol must be a
// kind that Symbol knows, or the tile stays blank.
struct PerkLook {
    const char* id;
    std::uint32_t tile;
    const char* symbol;
};

const PerkLook Perks[] = {
    {"pickaxe_crit_chance", 0xF08A24, "bolt"},
    {"pickaxe_crit_damage", 0xF08A24, "burst"},
    {"pickaxe_double_click_chance", 0xF08A24, "double"},
    {"pickaxe_gold_chance", 0xF08A24, "coin"},
    {"pickaxe_gold_extra", 0xF08A24, "coinplus"},
    {"anvil_spawn_speed", 0x5C7CA8, "clock"},
    {"anvil_extra_spawn", 0x5C7CA8, "plus"},
    {"anvil_upgrade_nearby_block", 0x5C7CA8, "up"},
    {"shovel_spawn_speed", 0x4FA34B, "clock"},
    {"shovel_extra_spawn", 0x4FA34B, "plus"},
    {"shovel_double_damage", 0x4FA34B, "double"},
    {"shovel_nearby_spawn", 0x4FA34B, "dots"},
    {"shovel_rebound_chance", 0x4FA34B, "rebound"},
    {"tnt_spawn_speed", 0xD8433A, "clock"},
    {"tnt_wide_chance", 0xD8433A, "wide"},
    {"tnt_destroy_chance", 0xD8433A, "cross"},
    {"stickman_count", 0x8E5BC8, "crew"},
    {"stickman_speed", 0x8E5BC8, "fast"},
    {"stickman_attack_speed", 0x8E5BC8, "bolt"},
    {"stickman_diamond_chance", 0x8E5BC8, "diamond"},
    {"stickman_diamond_extra", 0x8E5BC8, "diamondplus"},
};

// Takes its size from the width alone, so the image must be square. The 6 pixel margin leaves room
// for the 3 pixel rim. Margins are fixed in pixels, while the corner radius grows with the size:
// 19.2 at 96 pixels.
void Tile(Image& img, Col c) {
    const float s = static_cast<float>(img.width());
    const auto shape = RoundRect(6, 6, s - 6, s - 6, s * 0.2f);
    DropShadow(img, shape, 3, 4);
    img.Fill(Offset(shape, 3), Darker(c, 0.45f));
    img.FillVertical(shape, Lighter(c, 0.3f), Darker(c, 0.15f), 6, s - 6);
    img.Fill(RoundRect(14, 12, s - 14, s * 0.45f, s * 0.14f), Col{1, 1, 1, 0.18f});
}

// ---- buttons, panels, widgets ----

void Button(Image& img, Col c, bool pressed) {
    const float s = static_cast<float>(img.width());
    // A raised button shows its darker lip below the face; a pressed one has the face moved down
    // over it. At 96 pixels the face runs from 4 to 84 when raised and from 12 to 92 when pressed,
    // so it keeps its height of 80 and moves by 8.
    const float lip = pressed ? 0.0f : 8.0f;
    const float top = pressed ? 12.0f : 4.0f;
    const auto lipShape = RoundRect(4, top + 4, s - 4, s - 4, 26);
    const auto face = RoundRect(4, top, s - 4, s - 4 - lip, 26);
    img.Fill(Offset(lipShape, 3), Col{0, 0, 0, 0.55f});
    img.Fill(lipShape, Darker(c, 0.38f));
    img.FillVertical(face, Lighter(c, 0.28f), c, top, s - 4 - lip);
    img.Fill(RoundRect(14, top + 6, s - 14, top + 24, 10), Col{1, 1, 1, 0.28f});
}

// Repeats the face rectangle of Button, including the pressed offset, and leaves out lip and
// gloss. The two must be changed together, or the mask no longer covers the face exactly.
void ButtonMask(Image& img, bool pressed) {
    const float s = static_cast<float>(img.width());
    const float lip = pressed ? 0.0f : 8.0f;
    const float top = pressed ? 12.0f : 4.0f;
    img.Fill(RoundRect(4, top, s - 4, s - 4 - lip, 26), White);
}

void Panel(Image& img, Col fill, Col border, float radius) {
    const float s = static_cast<float>(img.width());
    const auto shape = RoundRect(6, 6, s - 6, s - 6, radius);
    img.Shadow([shape](float x, float y) { return shape(x, y - 3); }, Col{0, 0, 0, 0.3f}, 6);
    // The border is painted as the full shape and the fill as the same shape shrunk by 6 pixels,
    // which leaves a 6 pixel border showing.
    img.Fill(Offset(shape, 0), border);
    img.FillVertical(Offset(shape, -6), Lighter(fill, 0.06f), Darker(fill, 0.04f), 6, s - 6);
}

void Flag(Image& img, const std::string& language) {
    const float w = static_cast<float>(img.width()), h = static_cast<float>(img.height());
    // The flag is painted with square corners on an image of its own, then copied through a
    // rounded frame, so the bands need no clipping.
    Image flag(img.width(), img.height());
    const auto all = RoundRect(0, 0, w, h, 0);
    auto band = [&](float x0, float y0, float x1, float y1, std::uint32_t c) {
        flag.Fill(RoundRect(x0, y0, x1, y1, 0), Hex(c));
    };
    if (language == "Russian") {
        band(0, 0, w, h / 3, 0xFFFFFF);
        band(0, h / 3, w, 2 * h / 3, 0x0039A6);
        band(0, 2 * h / 3, w, h, 0xD52B1E);
    } else if (language == "German") {
        band(0, 0, w, h / 3, 0x1A1A1A);
        band(0, h / 3, w, 2 * h / 3, 0xDD0000);
        band(0, 2 * h / 3, w, h, 0xFFCE00);
    } else if (language == "French") {
        band(0, 0, w / 3, h, 0x0055A4);
        band(w / 3, 0, 2 * w / 3, h, 0xFFFFFF);
        band(2 * w / 3, 0, w, h, 0xEF4135);
    } else if (language == "Italian") {
        band(0, 0, w / 3, h, 0x009246);
        band(w / 3, 0, 2 * w / 3, h, 0xFFFFFF);
        band(2 * w / 3, 0, w, h, 0xCE2B37);
    } else if (language == "Spanish") {
        band(0, 0, w, h / 4, 0xC60B1E);
        band(0, h / 4, w, 3 * h / 4, 0xFFC400);
        band(0, 3 * h / 4, w, h, 0xC60B1E);
    } else if (language == "Portuguese") {
        band(0, 0, w * 0.4f, h, 0x046A38);
        band(w * 0.4f, 0, w, h, 0xDA291C);
        flag.Fill(Circle(w * 0.4f, h / 2, h * 0.22f), Hex(0xFFE900));
        flag.Fill(Circle(w * 0.4f, h / 2, h * 0.13f), Hex(0xDA291C));
    } else if (language == "Turkish") {
        flag.Fill(all, Hex(0xE30A17));
        // The crescent is a disc minus a smaller one set further right. On 96 by 64 the big disc
        // spans x 19.2 to 53.8 and the cut 27.2 to 55.4, so the left side is 8 pixels thick and
        // the right side is open. The star is turned by Pi so that its first tip points left,
        // towards the crescent.
        flag.Fill(Subtract(Circle(w * 0.38f, h / 2, h * 0.27f), Circle(w * 0.43f, h / 2, h * 0.22f)), White);
        flag.Fill(Polygon(Star(w * 0.6f, h / 2, h * 0.13f, h * 0.055f, 5, Pi)), White);
    } else {  // English
        // This branch takes every name not tested above, so an unknown language gets this flag
        // too. White goes under red in both crosses, and the upright cross comes last to cover the
        // diagonals where they meet.
        flag.Fill(all, Hex(0x012169));
        flag.Fill(Union(Capsule({0, 0}, {w, h}, h * 0.11f), Capsule({w, 0}, {0, h}, h * 0.11f)), White);
        flag.Fill(Union(Capsule({0, 0}, {w, h}, h * 0.04f), Capsule({w, 0}, {0, h}, h * 0.04f)),
                  Hex(0xC8102E));
        flag.Fill(Union(RoundRect(w / 2 - h * 0.17f, 0, w / 2 + h * 0.17f, h, 0),
                        RoundRect(0, h / 2 - h * 0.17f, w, h / 2 + h * 0.17f, 0)),
                  White);
        flag.Fill(Union(RoundRect(w / 2 - h * 0.1f, 0, w / 2 + h * 0.1f, h, 0),
                        RoundRect(0, h / 2 - h * 0.1f, w, h / 2 + h * 0.1f, 0)),
                  Hex(0xC8102E));
    }
    // Rounded corners, a thin frame and a soft shine over the flag.
    const auto frame = RoundRect(3, 3, w - 3, h - 3, 9);
    img.Fill(Offset(frame, 2), Col{0, 0, 0, 0.45f});
    // Capturing a pointer avoids copying the image into the function; flag lives until Flag
    // returns, so it is valid for this call. The frame starts 3 pixels in, so the outermost 3
    // pixels of the flag are not shown.
    const Image* source = &flag;
    img.Fill(frame,
             [source](float x, float y) { return source->At(static_cast<int>(x), static_cast<int>(y)); });
    img.Fill(RoundRect(8, 6, w - 8, h * 0.4f, 6), Col{1, 1, 1, 0.16f});
}

void Hand(Image& img) {
    Sdf hand = RoundRect(34, 58, 98, 116, 18);
    hand = Union(hand, Capsule({48, 18}, {48, 64}, 11));
    hand = Union(hand, Capsule({68, 52}, {68, 66}, 10));
    hand = Union(hand, Capsule({84, 56}, {84, 70}, 9));
    hand = Union(hand, Capsule({30, 84}, {42, 70}, 9));
    DropShadow(img, hand, 5, 8);
    img.Fill(Offset(hand, 5), Ink);
    img.FillVertical(hand, White, Hex(0xE6E9F0), 10, 116);
    img.Fill(RoundRect(38, 104, 94, 116, 6), Hex(0x3A9BE8));
    img.Fill(Capsule({44, 22}, {44, 40}, 3), Col{1, 1, 1, 1});
}

}  // namespace

const std::vector<Piece>& AllPieces() {
    // The list is built on the first call and kept for the rest of the program, so the returned
    // reference stays valid. C++ initialises a function-local static once even when several
    // threads call.
    static const std::vector<Piece> pieces = [] {
        std::vector<Piece> p;
        struct Colour {
            const char* name;
            std::uint32_t rgb;
        };
        const Colour buttons[] = {{"Green", 0x58C13A}, {"Blue", 0x3A9BE8},   {"Orange", 0xF5A623},
                                  {"Red", 0xE2453C},   {"Purple", 0x9B59D0}, {"Grey", 0x9AA3AD}};
        for (const auto& b : buttons) {
            // The drawing functions run after this loop has ended, so they capture by value what
            // they need, here the colour; a reference to a loop variable would dangle by then.
            const Col c = Hex(b.rgb);
            p.push_back({std::string("UI/Buttons/Button") + b.name, 96, 96,
                         [c](Image& i) { Button(i, c, false); }, 36});
            p.push_back({std::string("UI/Buttons/Button") + b.name + "Pressed", 96, 96,
                         [c](Image& i) { Button(i, c, true); }, 36});
        }
        p.push_back({"UI/Buttons/ButtonMask", 96, 96, [](Image& i) { ButtonMask(i, false); }, 36});
        p.push_back({"UI/Buttons/ButtonMaskPressed", 96, 96, [](Image& i) { ButtonMask(i, true); }, 36});
        p.push_back(
            {"UI/Panels/Panel", 96, 96, [](Image& i) { Panel(i, Hex(0xFFF6E5), Hex(0x7A4E2D), 28); }, 40});
        p.push_back({"UI/Panels/PanelDark", 96, 96,
                     [](Image& i) { Panel(i, Hex(0x1E2A47, 0.92f), Hex(0x4A6AA5, 0.95f), 28); }, 40});
        p.push_back({"UI/Panels/Slot", 96, 96,
                     [](Image& i) {
                         const auto s = RoundRect(4, 4, 92, 92, 22);
                         i.Fill(s, Hex(0xE9D9BD));
                         i.Fill(RoundRect(4, 4, 92, 14, 10), Col{0, 0, 0, 0.12f});
                     },
                     32});
        p.push_back({"UI/Panels/Ribbon", 96, 96,
                     [](Image& i) {
                         const auto s = RoundRect(4, 10, 92, 86, 18);
                         i.Fill(Offset(s, 3), Darker(Hex(0xE2453C), 0.5f));
                         i.FillVertical(s, Hex(0xFF7A59), Hex(0xD83A2E), 10, 86);
                         i.Fill(RoundRect(12, 16, 84, 36, 10), Col{1, 1, 1, 0.2f});
                     },
                     34});
        p.push_back({"UI/Bars/BarBack", 64, 64,
                     [](Image& i) {
                         // The radius is half of the side, 30 of 60, so the shape is a full disc.
                         // BarFill does the same with 28 of 56 and sits 2 pixels further in.
                         i.Fill(RoundRect(2, 2, 62, 62, 30), Col{0.06f, 0.08f, 0.14f, 0.8f});
                     },
                     30});
        p.push_back({"UI/Bars/BarFill", 64, 64,
                     [](Image& i) {
                         const auto s = RoundRect(4, 4, 60, 60, 28);
                         i.FillVertical(s, Hex(0x9BF06B), Hex(0x3FA830), 4, 60);
                         i.Fill(RoundRect(12, 10, 52, 24, 7), Col{1, 1, 1, 0.35f});
                     },
                     30});
        p.push_back({"UI/Panels/Backdrop", 32, 256, [](Image& i) {
                         // The rectangle goes 8 pixels past the image on every side, so none of
                         // its edges falls inside. The shading range stays at 0 to 256, the
                         // image's own height.
                         i.FillVertical(RoundRect(-8, -8, 40, 264, 0), Hex(0x3B6FB6), Hex(0x1B2541), 0, 256);
                     }});
        p.push_back({"UI/Icons/Gold", 128, 128, [](Image& i) { Coin(i, {}); }});
        p.push_back({"UI/Icons/Diamond", 128, 128, [](Image& i) { Diamond(i, {}); }});
        p.push_back({"UI/Icons/Close", 96, 96, [](Image& i) {
                         const auto c = Circle(48, 46, 38);
                         DropShadow(i, c, 3, 5);
                         Outlined(i, c, Hex(0xE2453C), 4, 8, 86);
                         i.Fill(Union(Capsule({34, 32}, {62, 60}, 7), Capsule({62, 32}, {34, 60}, 7)), White);
                     }});
        // On a button whose press shows an advertisement: a play sign.
        p.push_back({"UI/Icons/Advertisement", 96, 96, [](Image& i) {
                         const auto tile = RoundRect(8, 16, 88, 80, 14);
                         DropShadow(i, tile, 3, 5);
                         Outlined(i, tile, Hex(0xF5B400), 4, 16, 80);
                         i.Fill(Offset(Polygon({{38, 32}, {66, 48}, {38, 64}}), 3), White);
                     }});
        p.push_back({"UI/Icons/Settings", 96, 96, [](Image& i) {
                         Sdf gear = Circle(48, 48, 28);
                         for (int k = 0; k < 8; ++k) {
                             const float a = static_cast<float>(k) * Pi / 4.0f;
                             // Teeth start at radius 26, inside the body's 28, so they merge with
                             // it, and their rounded ends reach 36 + 8 = 44.
                             gear = Union(gear, Capsule({48 + 26 * std::cos(a), 48 + 26 * std::sin(a)},
                                                        {48 + 36 * std::cos(a), 48 + 36 * std::sin(a)}, 8));
                         }
                         gear = Subtract(gear, Circle(48, 48, 12));
                         DropShadow(i, gear, 3, 5);
                         Outlined(i, gear, Hex(0xDDE3EA), 4, 8, 88);
                     }});
        for (const char* dir : {"Left", "Right"}) {
            const bool left = std::string(dir) == "Left";
            p.push_back(
                {std::string("UI/Icons/Arrow") + dir, 96, 96, [left](Image& i) {
                     const auto c = Circle(48, 46, 38);
                     DropShadow(i, c, 3, 5);
                     Outlined(i, c, Hex(0x3A9BE8), 4, 8, 86);
                     const float d = left ? -1.0f : 1.0f;
                     // d mirrors the triangle about x 48: the tip lies at 62 for the right arrow
                     // and at 34 for the left, with the flat side at 38 or 58. Mirroring also
                     // reverses the direction in which the corners are listed.
                     i.Fill(Offset(Polygon({{48 + 14 * d, 46}, {48 - 10 * d, 28}, {48 - 10 * d, 64}}), 3),
                            White);
                 }});
        }
        p.push_back({"UI/Pointer/Hand", 128, 128, [](Image& i) { Hand(i); }});
        p.push_back({"UI/Badge", 48, 48, [](Image& i) {
                         const auto c = Circle(24, 24, 19);
                         i.Fill(Offset(c, 3), White);
                         i.FillVertical(c, Hex(0xFF5A4F), Hex(0xD7261B), 5, 43);
                         i.Fill(Union(Capsule({24, 13}, {24, 27}, 3.5f), Circle(24, 34, 3.5f)), White);
                     }});
        p.push_back({"UI/Effects/Shimmer", 64, 128, [](Image& i) {
                         i.Fill(Polygon({{20, 0}, {52, 0}, {44, 128}, {12, 128}}), [](float x, float) {
                             // Opacity peaks at x 32 and reaches zero 22 pixels to either side: x
                             // 43 gives t = 0.5 and an alpha of 0.275. It depends on x alone while
                             // the band leans, so the band's cut edges vary in strength from top
                             // to bottom.
                             const float t = 1.0f - std::abs(x - 32.0f) / 22.0f;
                             return Col{1, 1, 1, std::clamp(t, 0.0f, 1.0f) * 0.55f};
                         });
                     }});
        p.push_back({"UI/Switch/On", 128, 64, [](Image& i) {
                         const auto pill = RoundRect(4, 4, 124, 60, 28);
                         i.Fill(Offset(pill, 2), Darker(Hex(0x58C13A), 0.45f));
                         i.FillVertical(pill, Hex(0x7BDB55), Hex(0x45A52B), 4, 60);
                         // The knob sits 30 pixels right of the middle here and 30 pixels left in
                         // Off, on a pill of the same size, so swapping the two images shifts
                         // nothing but the knob.
                         const auto knob = Circle(94, 32, 24);
                         i.Shadow(knob, Col{0, 0, 0, 0.3f}, 4);
                         i.FillVertical(knob, White, Hex(0xE3E8EE), 8, 56);
                     }});
        p.push_back({"UI/Switch/Off", 128, 64, [](Image& i) {
                         const auto pill = RoundRect(4, 4, 124, 60, 28);
                         i.Fill(Offset(pill, 2), Hex(0x5B6470));
                         i.FillVertical(pill, Hex(0xA9B2BD), Hex(0x87909B), 4, 60);
                         const auto knob = Circle(34, 32, 24);
                         i.Shadow(knob, Col{0, 0, 0, 0.3f}, 4);
                         i.FillVertical(knob, White, Hex(0xE3E8EE), 8, 56);
                     }});
        for (const char* language :
             {"English", "Russian", "Turkish", "Spanish", "Portuguese", "Italian", "German", "French"}) {
            // The name serves twice, as the end of the path and as the key Flag compares, so the
            // spelling must match there. English has no test of its own and reaches Flag's last
            // branch.
            const std::string name = language;
            p.push_back({"UI/Flags/" + name, 96, 64, [name](Image& i) { Flag(i, name); }});
        }
        using Draw = void (*)(Image&, Frame);
        const std::pair<const char*, Draw> instruments[] = {
            {"pickaxe", Pickaxe}, {"shovel", Shovel}, {"anvil", Anvil}, {"tnt", Tnt}, {"stickman", Stickman}};
        // The capture draw = draw copies the function pointer out of the binding, so the stored
        // lambda does not depend on this local table, which is gone once the list is built.
        for (const auto& [id, draw] : instruments) {
            p.push_back(
                {std::string("Instruments/Icons/") + id, 128, 128, [draw = draw](Image& i) { draw(i, {}); }});
        }
        struct BoosterLook {
            const char* id;
            std::uint32_t disc;
            std::function<void(Image&)> symbol;
        };
        const BoosterLook boosters[] = {
            {"gold", 0xFFB300,
             [](Image& i) {
                 Coin(i, {16, 16, 0.75f});
             }},
            {"click_power", 0xFF7043,
             [](Image& i) {
                 Symbol(i, {14, 14, 0.78f}, "bolt");
             }},
            {"shovel_spawn_speed", 0x4FA34B,
             [](Image& i) {
                 Shovel(i, {14, 10, 0.72f});
             }},
            {"anvil_spawn_speed", 0x5C7CA8,
             [](Image& i) {
                 Anvil(i, {14, 10, 0.72f});
             }},
            {"tnt_spawn_speed", 0xD8433A,
             [](Image& i) {
                 Tnt(i, {14, 10, 0.72f});
             }},
        };
        for (const auto& b : boosters) {
            const Col disc = Hex(b.disc);
            const auto symbol = b.symbol;
            // Ids ending in spawn_speed, three of the five, get a small clock at the lower right.
            // Their tool icons are scaled to 0.72 and centred near (60, 56), up and left of the
            // disc's centre, which leaves space for the clock at about (93, 94).
            const bool speed = std::string(b.id).ends_with("spawn_speed");
            p.push_back({std::string("Boosters/Icons/") + b.id, 128, 128, [disc, symbol, speed](Image& i) {
                             const auto c = Circle(64, 62, 56);
                             DropShadow(i, c, 4, 6);
                             i.Fill(Offset(c, 4), Darker(disc, 0.5f));
                             i.FillVertical(c, Lighter(disc, 0.45f), disc, 6, 118);
                             i.Fill(Ring(64, 62, 46, 3), Col{1, 1, 1, 0.35f});
                             symbol(i);
                             if (speed) Symbol(i, {62, 62, 0.48f}, "clock");
                         }});
        }
        // Perk icons beside the instrument icons, where the instruments data names them.
        for (const auto& perk : Perks) {
            const Col tile = Hex(perk.tile);
            const std::string symbol = perk.symbol;
            p.push_back({std::string("Instruments/Icons/") + perk.id, 96, 96, [tile, symbol](Image& i) {
                             Tile(i, tile);
                             // The symbol's 128 units are scaled to 68 pixels and start at 14,
                             // which leaves the same margin on the far side: 96 - 14 - 68 = 14.
                             Symbol(i, {14, 14, 68.0f / 128.0f}, symbol);
                         }});
        }
        return p;
    }();
    return pieces;
}

}  // namespace UiArt
