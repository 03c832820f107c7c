#pragma once
#include "engine/Core/Json.h"

#include <string>
#include <vector>

namespace Delvik::Systems::Data::Models {

// One damage-stage mesh. The data key is spelled "heathLessPercent" and stays so.
struct BlockPrefab {
    std::string prefabName;
    float heathLessPercent = 0.0f;
};
ENGINE_JSON_RECORD(BlockPrefab, prefabName, heathLessPercent)

struct AdditionalPrefabs {
    std::vector<BlockPrefab> additionalPrefabs;
};
ENGINE_JSON_RECORD(AdditionalPrefabs, additionalPrefabs)

}  // namespace Delvik::Systems::Data::Models
