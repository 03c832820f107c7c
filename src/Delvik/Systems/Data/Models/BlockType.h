/*
 * Plain records for the packaged block types, with a single rule on top: when a type counts as
 * having its own template.
 */
#pragma once
#include "engine/Core/Json.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Delvik::Systems::Data::Models {

struct BlockType {
    std::string id;
    std::string nameTerm;
    std::string textureName;
    std::string customPrefab;
    std::string customSfx;
    float durabilityMultiplier = 0.0f;
    std::int32_t goldReward = 0;
    std::int32_t diamondReward = 0;
    bool isItem = false;

    // The comparison is exact: "none" and an empty string mean no template, but "None" would count
    // as a name.
    bool HasCustomPrefab() const { return !customPrefab.empty() && customPrefab != "none"; }
};
ENGINE_JSON_RECORD(BlockType, id, nameTerm, textureName, customPrefab, customSfx, durabilityMultiplier,
                   goldReward, diamondReward, isItem)

struct BlockTypesData {
    std::vector<BlockType> blockTypes;
};
ENGINE_JSON_RECORD(BlockTypesData, blockTypes)

}  // namespace Delvik::Systems::Data::Models
