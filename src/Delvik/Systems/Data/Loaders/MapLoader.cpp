/*
 * Turns the packaged map layout into a dense grid of shared block types. LoadMap fetches the type
 * table first, then parses the layout and passes both to BuildMap, which checks the size,
 * allocates the grid and fills it layer by layer. Within a layer the main block goes in first and
 * the additional blocks overwrite it. An unknown id gives a warning and empty cells, while a size
 * out of bounds throws.
 */
#include "Delvik/Systems/Data/Loaders/MapLoader.h"

#include "Delvik/Systems/Data/Loaders/BlocksLoader.h"
#include "Delvik/Systems/Data/Loaders/JsonResourceLoader.h"
#include "engine/Core/Log.h"

#include <fmt/format.h>

namespace Delvik::Systems::Data::Loaders {
using namespace Models;

MapLoader::MapData MapLoader::LoadMap() {
    const auto& blockTypes = BlocksLoader::LoadBlocks();
    auto data = JsonResourceLoader::LoadFromJsonResources<BlockMapData>(MapFile);
    return BuildMap(data, &blockTypes);
}

MapLoader::MapData MapLoader::BuildMap(const BlockMapData& data, const BlockTypeTable* blockTypes) {
    // Without a table no id can be resolved, so `data` is ignored altogether, its mainPrefab
    // included.
    if (!blockTypes) {
        return MapData{DefaultPrefab, 0, DefaultMapWidth, DefaultMapHeight,
                       BlockGrid(0, DefaultMapWidth, DefaultMapHeight)};
    }
    // A negative size would make the grid's allocation wrap around, a huge one exhaust the memory.
    if (data.width < 0 || data.height < 0 || data.width > MaxMapSide || data.height > MaxMapSide) {
        throw InvalidOperationError(fmt::format("Map size {0} x {1} is invalid", data.width, data.height));
    }
    // Also keeps the cast to int32 below lossless. A map with no layers passes and gives a grid
    // without cells.
    if (data.layers.size() > static_cast<std::size_t>(MaxMapDepth)) {
        throw InvalidOperationError(
            fmt::format("Map depth {0} is beyond {1} layers", data.layers.size(), MaxMapDepth));
    }
    const auto depth = static_cast<std::int32_t>(data.layers.size());
    BlockGrid grid(depth, data.width, data.height);
    for (std::int32_t z = 0; z < depth; ++z) {
        GenerateLayer(data.layers[static_cast<std::size_t>(z)], z, data.width, data.height, grid,
                      *blockTypes);
    }
    return MapData{data.mainPrefab.value_or(DefaultPrefab), depth, data.width, data.height, std::move(grid)};
}

void MapLoader::GenerateLayer(const LayerData& layer, std::int32_t depth, std::int32_t mapWidth,
                              std::int32_t mapHeight, BlockGrid& map, const BlockTypeTable& blockTypes) {
    // An empty id is a deliberate empty layer and gets no warning.
    if (!layer.mainBlockId.empty() && !blockTypes.Contains(layer.mainBlockId)) {
        Engine::Log::Warning("Main block type {0} not found in layer {1}", layer.mainBlockId, depth);
    }
    const auto main = CreateBlock(layer.mainBlockId, blockTypes);
    for (std::int32_t x = 0; x < mapWidth; ++x) {
        for (std::int32_t y = 0; y < mapHeight; ++y) map.Set({depth, x, y}, main);
    }
    // Must follow the fill above, which would otherwise erase these blocks. Where two entries name
    // the same point, the later one wins.
    for (const auto& block : layer.additionalBlocks) {
        GenerateAdditionalBlocks(block, depth, mapWidth, mapHeight, map, blockTypes);
    }
}

void MapLoader::GenerateAdditionalBlocks(const AdditionalBlock& block, std::int32_t depth,
                                         std::int32_t mapWidth, std::int32_t mapHeight, BlockGrid& map,
                                         const BlockTypeTable& blockTypes) {
    if (!block.blockId.empty() && !blockTypes.Contains(block.blockId)) {
        Engine::Log::Warning("Additional block type {0} not found!", block.blockId);
    }
    const auto type = CreateBlock(block.blockId, blockTypes);
    for (const auto& point : block.coordinates) {
        // BlockGrid does not check bounds. In an 8 x 8 map the point (0, 8) of layer 0 would give
        // offset 8, which is the cell x = 1, y = 0.
        if (point.x < 0 || point.x >= mapWidth || point.y < 0 || point.y >= mapHeight) continue;
        map.Set({depth, point.x, point.y}, type);
    }
}

// Null stands for an empty cell, whether the id is empty or unknown; the callers tell the two
// apart for their warnings.
BlockTypeTable::Entry MapLoader::CreateBlock(const std::string& id, const BlockTypeTable& blockTypes) {
    if (id.empty()) return nullptr;
    return blockTypes.Find(id);
}

}  // namespace Delvik::Systems::Data::Loaders
