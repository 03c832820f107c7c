#pragma once
// A small anti-aliased painter for UI art: shapes are signed distance functions in the image's pixel
// space (y down), filled with a colour or a gradient and composited over what is there.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace UiArt {

struct Col {
    float r = 0, g = 0, b = 0, a = 1;
};
Col Hex(std::uint32_t rgb, float a = 1.0f);
Col Mix(Col a, Col b, float t);
Col Lighter(Col c, float f);  // towards white by f
Col Darker(Col c, float f);   // towards black by f

struct V {
    float x = 0, y = 0;
};

// Distance from a point to a shape: negative inside.
using Sdf = std::function<float(float, float)>;
Sdf RoundRect(float x0, float y0, float x1, float y1, float radius);
Sdf Circle(float cx, float cy, float r);
Sdf Capsule(V a, V b, float r);
Sdf Polygon(std::vector<V> points);
Sdf Ring(float cx, float cy, float r, float width);
Sdf Union(Sdf a, Sdf b);
Sdf Subtract(Sdf a, Sdf b);
Sdf Offset(Sdf a, float by);  // grows the shape by `by`

class Image {
public:
    Image(int w, int h);
    int width() const { return _w; }
    int height() const { return _h; }
    // Fills the shape; `paint` gives the colour at a pixel.
    void Fill(const Sdf& shape, const std::function<Col(float, float)>& paint);
    void Fill(const Sdf& shape, Col c);
    // A vertical gradient from `top` at y0 to `bottom` at y1.
    void FillVertical(const Sdf& shape, Col top, Col bottom, float y0, float y1);
    // A soft shadow of the shape: its colour fades out over `blur` pixels.
    void Shadow(const Sdf& shape, Col c, float blur);
    bool WritePng(const std::string& file) const;
    Col At(int x, int y) const;

private:
    void Blend(int x, int y, Col c, float coverage);
    int _w, _h;
    std::vector<Col> _px;  // straight alpha
};

}  // namespace UiArt
