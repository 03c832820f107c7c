#pragma once
// Named coordinates: a cell of the map is (depth, x, y) with depth 0 at the top; a grid point is a
// position inside one layer. Kept apart so the two are never passed for each other.
#include "engine/Core/Json.h"

#include <compare>
#include <cstdint>

namespace Delvik::Systems::Data::Models {

struct GridPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;

    friend auto operator<=>(const GridPoint&, const GridPoint&) = default;
};
ENGINE_JSON_RECORD(GridPoint, x, y)

struct Cell {
    std::int32_t depth = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;

    GridPoint Point() const { return {x, y}; }
    friend auto operator<=>(const Cell&, const Cell&) = default;
};

}  // namespace Delvik::Systems::Data::Models
