#pragma once
#include "engine/Core/Json.h"

#include <cstdint>
#include <vector>

namespace Delvik::Systems::Data::Models {

// Base health of the blocks from layer `depth` down to the next entry.
struct BlockDurability {
    std::int32_t depth = 0;
    float durability = 0.0f;
};
ENGINE_JSON_RECORD(BlockDurability, depth, durability)

struct BlockDurabilityData {
    std::vector<BlockDurability> blocksDurability;
};
ENGINE_JSON_RECORD(BlockDurabilityData, blocksDurability)

}  // namespace Delvik::Systems::Data::Models
