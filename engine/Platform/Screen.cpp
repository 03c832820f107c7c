/*
 * Fits the game area into the drawable surface by narrowing its width when needed; the height is
 * never reduced, so y stays 0.
 */
#include "engine/Platform/Screen.h"

#include <algorithm>
#include <cmath>

namespace Engine {

void Screen::SetSize(int width, int height) {
    _width = _drawableWidth = std::max(1, width);
    _height = _drawableHeight = std::max(1, height);
    _x = _y = 0;
}

void Screen::SetDrawableSize(int width, int height) {
    SetSize(width, height);
    if (_maxAspect <= 0.0f || static_cast<float>(_width) <= static_cast<float>(_height) * _maxAspect) return;
    // With 1920 x 1080 and 9/16, 607.5 rounds to 608 and x becomes 656.
    _width = std::max(1, static_cast<int>(std::lround(static_cast<float>(_height) * _maxAspect)));
    _x = (_drawableWidth - _width) / 2;
}

}  // namespace Engine
