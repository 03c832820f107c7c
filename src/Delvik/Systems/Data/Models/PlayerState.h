/*
 * Plain record of two integer counters and two string lists, zero and empty by default; the
 * closing macro names the same four for JSON.
 */
#pragma once
// Saved player progress ("player_state").
#include "engine/Core/Json.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Delvik::Systems::Data::Models {

struct PlayerState {
    std::int32_t gold = 0;
    std::int32_t diamonds = 0;
    std::vector<std::string> visitedBlocks;
    std::vector<std::string> completedTutorials;
};
ENGINE_JSON_RECORD(PlayerState, gold, diamonds, visitedBlocks, completedTutorials)

}  // namespace Delvik::Systems::Data::Models
