#pragma once
// The packaged map layout: one entry per layer, top first.
#include "Delvik/Systems/Data/Models/Coordinates.h"
#include "engine/Core/Json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Delvik::Systems::Data::Models {

struct AdditionalBlock {
    std::string blockId;
    std::vector<GridPoint> coordinates;
};
ENGINE_JSON_RECORD(AdditionalBlock, blockId, coordinates)

struct LayerData {
    std::string mainBlockId;
    std::vector<AdditionalBlock> additionalBlocks;
};
ENGINE_JSON_RECORD(LayerData, mainBlockId, additionalBlocks)

struct BlockMapData {
    std::int32_t width = 0;
    std::int32_t height = 0;
    // Absent and empty differ: an absent one falls back to the default template, an empty one stays.
    std::optional<std::string> mainPrefab;
    std::vector<LayerData> layers;
};

template <typename BasicJsonType>
void to_json(BasicJsonType& j, const BlockMapData& data) {
    j["width"] = data.width;
    j["height"] = data.height;
    if (data.mainPrefab) j["mainPrefab"] = *data.mainPrefab;
    j["layers"] = data.layers;
}

template <typename BasicJsonType>
void from_json(const BasicJsonType& j, BlockMapData& data) {
    data = BlockMapData{};
    data.width = j.value("width", 0);
    data.height = j.value("height", 0);
    if (auto it = j.find("mainPrefab"); it != j.end() && !it->is_null()) {
        data.mainPrefab = it->template get<std::string>();
    }
    if (auto it = j.find("layers"); it != j.end()) data.layers = it->template get<std::vector<LayerData>>();
}

}  // namespace Delvik::Systems::Data::Models
