#pragma once
// The drawable surface in pixels and its DPI. The window sets them (and again on every resize);
// headless runs keep the game's portrait size, 540 x 960.
namespace Engine {

class Screen {
public:
    static int width() { return _width; }
    static int height() { return _height; }
    static float dpi() { return _dpi; }
    // Sizes below one pixel are raised to one: nothing downstream divides by zero.
    static void SetSize(int width, int height);
    static void SetDpi(float dpi) { _dpi = dpi > 0.0f ? dpi : 96.0f; }
    static constexpr int DefaultWidth = 540;
    static constexpr int DefaultHeight = 960;

private:
    static inline int _width = DefaultWidth;
    static inline int _height = DefaultHeight;
    static inline float _dpi = 96.0f;
};

}  // namespace Engine
