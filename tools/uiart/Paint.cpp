/*
 * Shapes here are closures that return a signed distance in pixels, and they nest freely because
 * the combinators take and return the same type. Image samples a shape at each pixel centre, turns
 * the distance into a coverage or a fade, and passes it to Blend, which alone changes pixels after
 * construction. Each call composites over the earlier ones, so call order is layer order. Colours
 * stay as floats until WritePng rounds them to bytes.
 */
#include "Paint.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>

namespace UiArt {

Col Hex(std::uint32_t rgb, float a) {
    return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, a};
}
Col Mix(Col a, Col b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// Passing c.a as the target's alpha keeps opacity unchanged, since Mix blends alpha too.
Col Lighter(Col c, float f) {
    return Mix(c, {1, 1, 1, c.a}, f);
}
Col Darker(Col c, float f) {
    return Mix(c, {0, 0, 0, c.a}, f);
}

Sdf RoundRect(float x0, float y0, float x1, float y1, float radius) {
    return [=](float x, float y) {
        const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
        // The box is shrunk by the radius and the final subtraction grows it back, which rounds
        // the corners. For (0, 0, 10, 10) with radius 2, hx is 3; at (10, 5) qx is 2, so the
        // result is 2 - 2 = 0, on the edge. The radius must not exceed half the shorter side.
        const float hx = (x1 - x0) * 0.5f - radius, hy = (y1 - y0) * 0.5f - radius;
        const float qx = std::abs(x - cx) - hx, qy = std::abs(y - cy) - hy;
        const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
        return outside + std::min(std::max(qx, qy), 0.0f) - radius;
    };
}
Sdf Circle(float cx, float cy, float r) {
    return [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; };
}
Sdf Capsule(V a, V b, float r) {
    return [=](float x, float y) {
        const float px = x - a.x, py = y - a.y, bx = b.x - a.x, by = b.y - a.y;
        const float len2 = bx * bx + by * by;
        // Clamping the projection to the segment gives round ends; when a equals b, h is 0 and the
        // shape is a circle.
        const float h = len2 > 0 ? std::clamp((px * bx + py * by) / len2, 0.0f, 1.0f) : 0.0f;
        return std::hypot(px - bx * h, py - by * h) - r;
    };
}
Sdf Polygon(std::vector<V> v) {
    return [v](float x, float y) {
        float d = 1e9f;
        bool inside = false;
        for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
            const V a = v[j], b = v[i];
            const float ex = b.x - a.x, ey = b.y - a.y, wx = x - a.x, wy = y - a.y;
            const float len2 = ex * ex + ey * ey;
            const float t = len2 > 0 ? std::clamp((wx * ex + wy * ey) / len2, 0.0f, 1.0f) : 0.0f;
            d = std::min(d, std::hypot(wx - ex * t, wy - ey * t));
            // Even-odd crossing test. An edge counts only if its ends lie on different sides of y,
            // so horizontal edges never reach the division.
            if (((a.y > y) != (b.y > y)) && (x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x))
                inside = !inside;
        }
        return inside ? -d : d;
    };
}
Sdf Ring(float cx, float cy, float r, float width) {
    return [=](float x, float y) { return std::abs(std::hypot(x - cx, y - cy) - r) - width * 0.5f; };
}
Sdf Union(Sdf a, Sdf b) {
    return [a, b](float x, float y) { return std::min(a(x, y), b(x, y)); };
}
Sdf Subtract(Sdf a, Sdf b) {
    return [a, b](float x, float y) { return std::max(a(x, y), -b(x, y)); };
}
Sdf Offset(Sdf a, float by) {
    return [a, by](float x, float y) { return a(x, y) - by; };
}

Image::Image(int w, int h) : _w(w), _h(h), _px(static_cast<std::size_t>(w) * h, Col{0, 0, 0, 0}) {}

void Image::Blend(int x, int y, Col c, float coverage) {
    const float sa = std::clamp(c.a * coverage, 0.0f, 1.0f);
    if (sa <= 0.0f) return;
    Col& d = _px[static_cast<std::size_t>(y) * _w + x];
    const float oa = sa + d.a * (1.0f - sa);
    if (oa <= 0.0f) return;
    // Straight alpha needs the weighted sum divided by the new alpha. Half-opaque white over an
    // empty pixel gives 1 * 0.5 / 0.5 = 1, so the colour isn't darkened by the empty pixel's
    // black.
    d.r = (c.r * sa + d.r * d.a * (1.0f - sa)) / oa;
    d.g = (c.g * sa + d.g * d.a * (1.0f - sa)) / oa;
    d.b = (c.b * sa + d.b * d.a * (1.0f - sa)) / oa;
    d.a = oa;
}

void Image::Fill(const Sdf& shape, const std::function<Col(float, float)>& paint) {
    for (int y = 0; y < _h; ++y) {
        for (int x = 0; x < _w; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            const float d = shape(px, py);
            // The edge ramp is one pixel wide: full at d = -0.5, half at 0, none at 0.5.
            const float coverage = std::clamp(0.5f - d, 0.0f, 1.0f);
            if (coverage > 0.0f) Blend(x, y, paint(px, py), coverage);
        }
    }
}

void Image::Fill(const Sdf& shape, Col c) {
    Fill(shape, [c](float, float) { return c; });
}

void Image::FillVertical(const Sdf& shape, Col top, Col bottom, float y0, float y1) {
    Fill(shape,
         [=](float, float y) { return Mix(top, bottom, std::clamp((y - y0) / (y1 - y0), 0.0f, 1.0f)); });
}

void Image::Shadow(const Sdf& shape, Col c, float blur) {
    for (int y = 0; y < _h; ++y) {
        for (int x = 0; x < _w; ++x) {
            const float d = shape(x + 0.5f, y + 0.5f);
            // Everything inside the shape gets full strength too, so draw the shadow before the
            // shape. With blur 8 and d = 4, t is 0.5 and the coverage 0.25.
            const float t = std::clamp(1.0f - d / blur, 0.0f, 1.0f);
            if (t > 0.0f) Blend(x, y, c, t * t);
        }
    }
}

Col Image::At(int x, int y) const {
    x = std::clamp(x, 0, _w - 1);
    y = std::clamp(y, 0, _h - 1);
    return _px[static_cast<std::size_t>(y) * _w + x];
}

bool Image::WritePng(const std::string& file) const {
    std::vector<std::uint8_t> rgba(_px.size() * 4);
    for (std::size_t i = 0; i < _px.size(); ++i) {
        const Col& c = _px[i];
        // The cast truncates, so adding 0.5 rounds to nearest.
        rgba[i * 4 + 0] = static_cast<std::uint8_t>(std::clamp(c.r, 0.0f, 1.0f) * 255.0f + 0.5f);
        rgba[i * 4 + 1] = static_cast<std::uint8_t>(std::clamp(c.g, 0.0f, 1.0f) * 255.0f + 0.5f);
        rgba[i * 4 + 2] = static_cast<std::uint8_t>(std::clamp(c.b, 0.0f, 1.0f) * 255.0f + 0.5f);
        rgba[i * 4 + 3] = static_cast<std::uint8_t>(std::clamp(c.a, 0.0f, 1.0f) * 255.0f + 0.5f);
    }
    return stbi_write_png(file.c_str(), _w, _h, 4, rgba.data(), _w * 4) != 0;
}

}  // namespace UiArt
