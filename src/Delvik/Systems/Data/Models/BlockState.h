#pragma once
#include "engine/Core/Json.h"

#include <string>

namespace Delvik::Systems::Data::Models {

// One map cell; an empty `blockType` is an empty cell.
struct BlockState {
    std::string blockType;
    bool isAlive = false;
    float health = 0.0f;
    float maxHealth = 0.0f;

    friend bool operator==(const BlockState&, const BlockState&) = default;
};
ENGINE_JSON_RECORD(BlockState, blockType, isAlive, health, maxHealth)

}  // namespace Delvik::Systems::Data::Models
