#include "Delvik/Systems/Services/MapService.h"

#include "Delvik/Systems/Data/Loaders/JsonResourceLoader.h"
#include "Delvik/Systems/Data/Loaders/MapLoader.h"

#include <fmt/format.h>

namespace Delvik::Systems::Services {
using namespace Data::Models;
using Data::Loaders::InvalidOperationError;
using Data::Loaders::MapLoader;

namespace {
// The entry with the greatest depth not past `layer`, whatever the table's order; on equal depths the
// first in table order.
const BlockDurability* DurabilityOf(std::span<const BlockDurability> table, std::int32_t layer) {
    const BlockDurability* best = nullptr;
    for (const auto& entry : table) {
        if (entry.depth <= layer && (!best || entry.depth > best->depth)) best = &entry;
    }
    return best;
}
}  // namespace

std::shared_ptr<MapState> MapService::CreateInitialState(std::span<const BlockDurability> blocksDurability) {
    auto map = MapLoader::LoadMap();
    auto state = std::make_shared<MapState>();
    state->width = map.Width;
    state->height = map.Height;
    state->depth = map.Depth;
    state->mainPrefab = map.MainPrefab;
    state->blockStates.resize(static_cast<std::size_t>(map.Depth) * static_cast<std::size_t>(map.Width) *
                              static_cast<std::size_t>(map.Height));
    for (std::int32_t z = 0; z < map.Depth; ++z) {
        const auto* durability = DurabilityOf(blocksDurability, z);
        if (!durability) {
            throw InvalidOperationError(fmt::format("No block durability covers layer {0}", z));
        }
        for (std::int32_t x = 0; x < map.Width; ++x) {
            for (std::int32_t y = 0; y < map.Height; ++y) {
                const Cell cell{z, x, y};
                auto& block = state->At(cell);
                block = BlockState{};
                if (const auto& type = map.WorldMatrix.At(cell)) {
                    const float health = type->isItem ? 1.0f : durability->durability * type->durabilityMultiplier;
                    block.blockType = type->id;
                    block.health = health;
                    block.maxHealth = health;
                    block.isAlive = true;
                }
            }
        }
    }
    return state;
}

}  // namespace Delvik::Systems::Services
