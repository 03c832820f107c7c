#pragma once
// The level's rules for touching blocks: a click goes down the handler chain by priority, an attack is
// checked for reach from the surface, damage kills blocks (an item resting on a dead block falls onto
// the next living one below) and every handler hears each death; the opened chest is removed outright.
#include "Delvik/Systems/Interaction/IBlockInteractionHandler.h"
#include "Delvik/Systems/Rendering/IMapRenderer.h"
#include "Delvik/Systems/Services/MapService.h"
#include "engine/Core/Event.h"
#include "engine/Core/Handle.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Delvik::Systems::Interaction {

class MapInteractionService {
public:
    // Layers below the first living layer that the surface still reaches.
    static constexpr int MaxAttackDepth = 2;

    struct PriorityHandler {
        int Priority = 0;  // lower runs first
        IBlockInteractionHandler* Handler = nullptr;
        std::weak_ptr<const void> Lifetime;
        bool Removed = false;
    };

    MapInteractionService(std::shared_ptr<Services::MapService> mapService,
                          Engine::Handle<Rendering::IMapRenderer> mapRenderer);
    ~MapInteractionService();
    MapInteractionService(const MapInteractionService&) = delete;
    MapInteractionService& operator=(const MapInteractionService&) = delete;

    // Drops every handler and the click subscription.
    void Destroy();

    // Equal priorities run in registration order; a handler registered twice runs twice.
    void RegisterHandler(int priority, IBlockInteractionHandler& handler);
    void UnregisterHandler(const IBlockInteractionHandler& handler);

    // Whether the block can be attacked from the surface. Refused blocks lie above the first living
    // layer, outside the map, are empty or items, lie under a living block (flashed red with
    // `highlight`), or lie too deep (the whole first living layer flashes red with `highlight`).
    bool CheckAttackBlock(int depth, int x, int y, bool highlight, bool checkAboveBlock);
    // Answers the damage dealt, at most the block's health. A cell whose block is already dead (or
    // that lies outside the map) takes 0 and nothing else happens.
    float ApplyDamage(float damage, int depth, int x, int y);
    // Removes a block with no damage, no rewards and no handler call; reports a new first living layer.
    void DestroyBlock(int depth, int x, int y);

    // The first living layer (items not counted) last reported by DestroyBlock.
    int CurrentLevel() const { return _currentLevel; }

private:
    void HandleBlockClick(int depth, int x, int y);
    void FallBlock(int depth, int x, int y, int targetDepth);
    void NotifyDestroyed(const Data::Models::BlockTypeTable::Entry& blockType, int depth, int x, int y);
    // The chain as it stands now: a handler that changes the chain while it runs cannot break the walk.
    std::vector<std::shared_ptr<PriorityHandler>> LiveHandlers() const;

    std::vector<std::shared_ptr<PriorityHandler>> _handlers;
    std::shared_ptr<Services::MapService> _mapService;
    Engine::Handle<Rendering::IMapRenderer> _mapRenderer;
    Engine::SubscriptionToken _clickSubscription{};
    bool _subscribed = false;
    int _currentLevel = 0;
};

}  // namespace Delvik::Systems::Interaction
