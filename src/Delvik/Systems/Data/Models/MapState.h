#pragma once
// The whole block map. Layer z of cell (x, y) lives at GetIndex(x, y, z): the layer comes last here,
// unlike Cell, so prefer the Cell overloads.
#include "Delvik/Systems/Data/Models/BlockState.h"
#include "Delvik/Systems/Data/Models/Coordinates.h"
#include "engine/Core/Json.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Delvik::Systems::Data::Models {

struct MapState {
    std::vector<BlockState> blockStates;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t depth = 0;
    std::string mainPrefab;

    int GetIndex(int x, int y, int z) const { return x + width * (y + z * height); }
    int GetIndex(const Cell& cell) const { return GetIndex(cell.x, cell.y, cell.depth); }

    bool Contains(const Cell& cell) const {
        return cell.depth >= 0 && cell.depth < depth && cell.x >= 0 && cell.x < width && cell.y >= 0 &&
               cell.y < height;
    }
    BlockState& At(const Cell& cell) { return blockStates[static_cast<std::size_t>(GetIndex(cell))]; }
    const BlockState& At(const Cell& cell) const {
        return blockStates[static_cast<std::size_t>(GetIndex(cell))];
    }
};
ENGINE_JSON_RECORD(MapState, blockStates, width, height, depth, mainPrefab)

}  // namespace Delvik::Systems::Data::Models
