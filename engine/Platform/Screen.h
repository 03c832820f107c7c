#pragma once
// The game area in pixels and the display's DPI. The window sets them (and again on every resize);
// headless runs keep the game's portrait size, 540 x 960.
//
// The game area is the drawable surface, or, when that is wider than the widest aspect the game allows
// (width over height), the largest area of that aspect centred in it; the sides show the background.
// Everything the engine draws and every pointer position is in the game area's pixels.
namespace Engine {

class Screen {
public:
    static int width() { return _width; }
    static int height() { return _height; }
    // The game area's lower-left corner in the drawable surface.
    static int x() { return _x; }
    static int y() { return _y; }
    static int drawableWidth() { return _drawableWidth; }
    static int drawableHeight() { return _drawableHeight; }
    static float dpi() { return _dpi; }
    // A game area of the whole surface. Sizes below one pixel are raised to one: nothing downstream
    // divides by zero.
    static void SetSize(int width, int height);
    // The drawable surface; the game area is fitted into it at the widest allowed aspect.
    static void SetDrawableSize(int width, int height);
    // 0: any aspect.
    static void SetMaxAspect(float widthOverHeight) {
        _maxAspect = widthOverHeight > 0.0f ? widthOverHeight : 0.0f;
    }
    static void SetDpi(float dpi) { _dpi = dpi > 0.0f ? dpi : 96.0f; }
    static constexpr int DefaultWidth = 540;
    static constexpr int DefaultHeight = 960;

private:
    static inline int _width = DefaultWidth;
    static inline int _height = DefaultHeight;
    static inline int _x = 0, _y = 0;
    static inline int _drawableWidth = DefaultWidth;
    static inline int _drawableHeight = DefaultHeight;
    static inline float _maxAspect = 0.0f;
    static inline float _dpi = 96.0f;
};

}  // namespace Engine
