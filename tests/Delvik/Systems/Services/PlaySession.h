#pragma once
// A stand-in for a player's session on the map service, as the interaction service and the anvil
// change cells: hits on living blocks of the first living layer (a block dies at 0 health), chests
// opened on the way, and now and then a block retyped in place. Deterministic for a seed.
#include "Delvik/Systems/Services/MapService.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace Testing {

inline void PlaySession(Delvik::Systems::Services::MapService& map, int hits, std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    const auto types = map.GetBlockTypes();
    for (int hit = 0; hit < hits; ++hit) {
        const int layer = map.GetFirstAliveLayer(true);
        std::vector<Delvik::Systems::Data::Models::GridPoint> living;
        for (int x = 0; x < map.CurrentState()->width; ++x) {
            for (int y = 0; y < map.CurrentState()->height; ++y) {
                if (map.GetBlockState(layer, x, y)->isAlive) living.push_back({x, y});
            }
        }
        if (living.empty()) return;
        const auto [x, y] = living[std::uniform_int_distribution<std::size_t>(0, living.size() - 1)(rng)];
        auto state = *map.GetBlockState(layer, x, y);
        const auto type = map.GetBlockType(state.blockType);
        if (hit % 37 == 36 && !type->isItem) {
            const auto& other = types[std::uniform_int_distribution<std::size_t>(0, types.size() - 1)(rng)];
            if (!other->isItem) map.ReplaceBlock(layer, x, y, other);
            continue;
        }
        if (type->isItem) {
            state.health = 0.0f;
        } else {
            const float damage = std::uniform_int_distribution<int>(2, 9)(rng) * 0.5f;
            state.health -= std::min(damage, state.health);
        }
        state.isAlive = state.health > 0.0f;
        map.UpdateBlockState(x, y, layer, state);
    }
}

}  // namespace Testing
