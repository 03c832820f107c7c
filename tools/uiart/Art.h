#pragma once
// Every piece of UI art: where it goes under Resources/, its size, its painter and its sprite settings.
#include "Paint.h"

#include <functional>
#include <string>
#include <vector>

namespace UiArt {

struct Piece {
    std::string path;  // under Resources/, without ".png"
    int width;
    int height;
    std::function<void(Image&)> paint;
    int border = 0;  // 9-slice border on every side, in pixels (0: none)
};

const std::vector<Piece>& AllPieces();

}  // namespace UiArt
