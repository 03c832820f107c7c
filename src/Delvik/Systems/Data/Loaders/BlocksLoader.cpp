#include "Delvik/Systems/Data/Loaders/BlocksLoader.h"

#include "Delvik/Systems/Data/Loaders/JsonResourceLoader.h"

#include <algorithm>

namespace Delvik::Systems::Data::Loaders {
using namespace Models;

namespace {
BlockTypeTable& BlockTypes() {
    static BlockTypeTable table;
    return table;
}
}  // namespace

const BlockTypeTable& BlocksLoader::LoadBlocks() {
    auto& table = BlockTypes();
    if (table.empty()) {
        auto data = JsonResourceLoader::LoadFromJsonResources<BlockTypesData>(TypesFile);
        for (auto& type : data.blockTypes) table.Set(std::move(type));
    }
    return table;
}

std::vector<BlockDurability> BlocksLoader::LoadBlocksDurability() {
    return JsonResourceLoader::LoadFromJsonResources<BlockDurabilityData>(DurabilityFile).blocksDurability;
}

std::vector<BlockPrefab> BlocksLoader::LoadAdditionalPrefabs() {
    auto prefabs =
        JsonResourceLoader::LoadFromJsonResources<AdditionalPrefabs>(AdditionalPrefabsFile).additionalPrefabs;
    std::stable_sort(prefabs.begin(), prefabs.end(), [](const BlockPrefab& a, const BlockPrefab& b) {
        return a.heathLessPercent < b.heathLessPercent;
    });
    return prefabs;
}

void BlocksLoader::ResetCaches() { BlockTypes().clear(); }

}  // namespace Delvik::Systems::Data::Loaders
