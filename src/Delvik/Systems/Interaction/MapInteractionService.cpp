/*
 * Turns renderer clicks, attack checks and damage into changes of the map, the picture and the
 * handler chain. A click enters through HandleBlockClick and walks the chain; a killing blow in
 * ApplyDamage updates the map, lets an item above fall, and then walks the chain through
 * NotifyDestroyed. DestroyBlock skips that chain and tracks the first living layer instead. Both
 * walks use the copy made by LiveHandlers, and the Removed flag in the shared entries tells a
 * running walk which handlers have left.
 */
#include "Delvik/Systems/Interaction/MapInteractionService.h"

#include "Delvik/Systems/Constants/Events.h"
#include "Delvik/Systems/Services/AnalyticsService.h"
#include "engine/Core/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>

namespace Delvik::Systems::Interaction {

using Data::Models::BlockState;
using Data::Models::BlockTypeTable;
using Data::Models::Cell;

namespace {
constexpr glm::vec4 BlockedColor{1.0f, 0.0f, 0.0f, 1.0f};
constexpr float HighlightSeconds = 1.0f;
constexpr float PulseScale = 1.2f;
constexpr float PulseSeconds = 0.2f;
}  // namespace

MapInteractionService::MapInteractionService(std::shared_ptr<Services::MapService> mapService,
                                             Engine::Handle<Rendering::IMapRenderer> mapRenderer)
    : _mapService(std::move(mapService)), _mapRenderer(mapRenderer) {
    if (_mapRenderer) {
        // The callback holds a bare `this`, so Destroy has to unsubscribe it before the service
        // goes.
        _clickSubscription =
            _mapRenderer->OnBlockClicked.Subscribe([this](int depth, int x, int y) { HandleBlockClick(depth, x, y); });
        _subscribed = true;
    }
}

MapInteractionService::~MapInteractionService() { Destroy(); }

// Entries are flagged before the list is cleared, because a walk in progress holds its own copy
// and would go on calling them. A second call does nothing, which the destructor relies on after
// an explicit Destroy.
void MapInteractionService::Destroy() {
    for (auto& entry : _handlers) entry->Removed = true;
    _handlers.clear();
    // The renderer is a scene component: it may be gone before the level tears down.
    if (_subscribed && _mapRenderer) _mapRenderer->OnBlockClicked.Unsubscribe(_clickSubscription);
    _subscribed = false;
}

void MapInteractionService::RegisterHandler(int priority, IBlockInteractionHandler& handler) {
    _handlers.push_back(std::make_shared<PriorityHandler>(
        PriorityHandler{.Priority = priority, .Handler = &handler, .Lifetime = handler.Lifetime()}));
    // The sort must be stable: BlockDestroyInteractor and BoostsInteractor share priority 98, and
    // the one registered first has to stay first.
    std::stable_sort(_handlers.begin(), _handlers.end(),
                     [](const auto& a, const auto& b) { return a->Priority < b->Priority; });
}

void MapInteractionService::UnregisterHandler(const IBlockInteractionHandler& handler) {
    std::erase_if(_handlers, [&handler](const auto& entry) {
        if (entry->Handler != &handler) return false;
        entry->Removed = true;
        return true;
    });
}

// The copied pointers keep entries alive even if a handler erases them from `_handlers` during the
// walk.
std::vector<std::shared_ptr<MapInteractionService::PriorityHandler>> MapInteractionService::LiveHandlers() const {
    std::vector<std::shared_ptr<PriorityHandler>> live;
    live.reserve(_handlers.size());
    for (const auto& entry : _handlers) {
        if (!entry->Lifetime.expired()) live.push_back(entry);
    }
    return live;
}

void MapInteractionService::HandleBlockClick(int depth, int x, int y) {
    const auto state = _mapService->GetBlockState(depth, x, y);
    if (!state) {
        Engine::Log::Warning("Block click outside the map: ({0}, {1}, {2})", depth, x, y);
        return;
    }
    const auto type = _mapService->GetBlockType(state->blockType);
    for (const auto& entry : LiveHandlers()) {
        // Tested again at each step, since a handler called earlier in this walk may have
        // unregistered or destroyed this one.
        if (entry->Removed || entry->Lifetime.expired()) continue;
        try {
            if (entry->Handler->OnBlockClicked(type, *state, depth, x, y)) return;
        } catch (...) {
            // One broken handler must not take the click from the rest of the chain.
            Engine::Log::Unhandled("block click handler", std::current_exception());
        }
    }
}

bool MapInteractionService::CheckAttackBlock(int depth, int x, int y, bool highlight, bool checkAboveBlock) {
    const auto& map = _mapService->CurrentState();
    if (!map) return false;
    // Every limit below counts from this layer, so the reach moves down as the surface is dug
    // away.
    const int first = _mapService->GetFirstAliveLayer(false);
    if (depth < first || x < 0 || y < 0 || depth >= map->depth || x >= map->width || y >= map->height) {
        return false;
    }
    const BlockState& target = map->At({.depth = depth, .x = x, .y = y});
    if (target.blockType.empty()) return false;
    const auto targetType = _mapService->GetBlockType(target.blockType);
    if (!targetType || targetType->isItem) return false;

    // With the first living layer at 3, depths 3 to 5 are within reach and 6 is too deep.
    if (depth <= first + MaxAttackDepth) {
        if (!checkAboveBlock) return true;
        // Two layers are enough: a target in reach lies at most MaxAttackDepth below the first
        // living layer. For depth 5 this looks at 3 and 4; for depth 1 the clamp starts it at 0.
        for (int i = std::max(0, depth - 2); i < depth; ++i) {
            const BlockState& above = map->At({.depth = i, .x = x, .y = y});
            if (above.blockType.empty() || !above.isAlive) continue;
            const auto aboveType = _mapService->GetBlockType(above.blockType);
            // Items don't shield what lies under them, nor do blocks of an unknown type.
            if (!aboveType || aboveType->isItem) continue;
            if (highlight && _mapRenderer) _mapRenderer->HighlightBlock(i, x, y, BlockedColor, HighlightSeconds);
            return false;
        }
        return true;
    }

    // Too deep: the flash shows the layer that has to be cleared first.
    if (highlight && _mapRenderer) {
        std::vector<Cell> layer;
        for (const auto& point : _mapService->GetAliveBlocks(first)) {
            layer.push_back({.depth = first, .x = point.x, .y = point.y});
        }
        _mapRenderer->HighlightBlocks(layer, BlockedColor, HighlightSeconds);
    }
    return false;
}

// Writes the new state to the map before it touches the renderer, the falling item or the
// handlers, so all of them work from a block already dead.
float MapInteractionService::ApplyDamage(float damage, int depth, int x, int y) {
    auto state = _mapService->GetBlockState(depth, x, y);
    if (!state) {
        Engine::Log::Warning("ApplyDamage outside the map: ({0}, {1}, {2})", depth, x, y);
        return 0.0f;
    }
    // A block that died between an instrument's check and its blow is empty space: paying its rewards
    // again or removing it twice would be wrong.
    if (!state->isAlive || state->blockType.empty()) return 0.0f;

    // Negative or NaN damage from a broken level value must not heal a block.
    const float dealt = damage > 0.0f ? std::min(damage, std::max(state->health, 0.0f)) : 0.0f;
    // With 3 health left, a blow of 5 deals 3 and kills the block, and the caller is told 3.
    state->health -= dealt;
    state->isAlive = state->health > 0.0f;
    // Kept aside because the state is moved into the map below, and the type is still needed for
    // the handlers.
    const std::string blockType = state->blockType;
    const bool alive = state->isAlive;
    _mapService->UpdateBlockState(x, y, depth, std::move(*state));

    if (alive) {
        if (_mapRenderer) _mapRenderer->PulseBlock(depth, x, y, PulseScale, PulseSeconds);
        return dealt;
    }

    if (_mapRenderer) _mapRenderer->RemoveBlock(depth, x, y);

    // An item above the dead block drops to just over the next living cell: if the block at 4
    // dies, the item is at 3 and the next living cell is 6, it lands at 5. With nothing living
    // below, it stays where it is.
    if (depth > 0) {
        const auto above = _mapService->GetBlockState(depth - 1, x, y);
        const auto aboveType = above && above->isAlive ? _mapService->GetBlockType(above->blockType) : nullptr;
        if (aboveType && aboveType->isItem) {
            const int layers = _mapService->CurrentState()->depth;
            for (int layer = depth + 1; layer < layers; ++layer) {
                const auto below = _mapService->GetBlockState(layer, x, y);
                if (below && below->isAlive) {
                    FallBlock(depth - 1, x, y, layer - 1);
                    break;
                }
            }
        }
    }

    // Comes last, so the handlers find the item already in its new place.
    NotifyDestroyed(_mapService->GetBlockType(blockType), depth, x, y);
    return dealt;
}

// Swaps the two cells. Both states are copied out before either is written, or the first write
// would overwrite one of them.
void MapInteractionService::FallBlock(int depth, int x, int y, int targetDepth) {
    if (_mapRenderer) _mapRenderer->FallBlock(depth, x, y, targetDepth);
    auto item = *_mapService->GetBlockState(depth, x, y);
    auto landing = *_mapService->GetBlockState(targetDepth, x, y);
    _mapService->UpdateBlockState(x, y, depth, std::move(landing));
    _mapService->UpdateBlockState(x, y, targetDepth, std::move(item));
}

void MapInteractionService::NotifyDestroyed(const BlockTypeTable::Entry& blockType, int depth, int x, int y) {
    for (const auto& entry : LiveHandlers()) {
        if (entry->Removed || entry->Lifetime.expired()) continue;
        try {
            if (entry->Handler->OnBlockDestroyed(blockType, depth, x, y)) return;
        } catch (...) {
            // The block is already gone: the handlers after a broken one still pay its rewards.
            Engine::Log::Unhandled("block destroyed handler", std::current_exception());
        }
    }
}

void MapInteractionService::DestroyBlock(int depth, int x, int y) {
    auto state = _mapService->GetBlockState(depth, x, y);
    if (!state) {
        Engine::Log::Warning("DestroyBlock outside the map: ({0}, {1}, {2})", depth, x, y);
        return;
    }
    if (_mapRenderer) _mapRenderer->RemoveBlock(depth, x, y);
    state->isAlive = false;
    state->health = 0.0f;
    _mapService->UpdateBlockState(x, y, depth, std::move(*state));

    int first = _mapService->GetFirstAliveLayer(false);
    // With no living block left the map answers layer 0; every layer is finished, not "layer -1".
    if (first == 0 && _mapService->GetAliveBlocks(0).empty()) first = _mapService->CurrentState()->depth;
    // Reports only a change: when the first living layer moves from 2 to 3, the finished layer
    // sent is 2. When the last block of a five-layer map goes, `first` becomes 5 and layer 4 is
    // sent.
    if (first != _currentLevel) {
        _currentLevel = first;
        Services::AnalyticsService::SendEvent(Constants::Events::LevelFinished,
                                              {{Constants::Events::LevelFinishedArgId, std::int64_t{first - 1}}});
    }
}

}  // namespace Delvik::Systems::Interaction
