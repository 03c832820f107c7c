#pragma once
// What the instruments and the block interactors need of the level: its services and whether it has
// finished starting. The level's composition root implements it; tests put a fake on a scene object.
#include "engine/Core/Component.h"
#include "engine/Core/Handle.h"
#include "engine/Core/Task.h"

#include <memory>

namespace Engine {
class Scene;
}

namespace Delvik::Systems::Services {
class MapService;
class InstrumentsService;
class PlayerService;
class BoostersService;
}  // namespace Delvik::Systems::Services

namespace Delvik::Systems::Interaction {

class MapInteractionService;

class ILevelManager : public Engine::Component {
public:
    static constexpr const char* NotFoundMessage = "no LevelManager found on scene";

    virtual bool IsInitialized() const = 0;
    // Set before IsInitialized turns true; read only after it.
    virtual const std::shared_ptr<Services::MapService>& MapService() const = 0;
    virtual const std::shared_ptr<MapInteractionService>& InteractionService() const = 0;
    virtual const std::shared_ptr<Services::InstrumentsService>& InstrumentsService() const = 0;
    virtual const std::shared_ptr<Services::PlayerService>& PlayerService() const = 0;
    virtual const std::shared_ptr<Services::BoostersService>& BoostersService() const = 0;

    // The scene's level; throws std::runtime_error(NotFoundMessage) when there is none.
    static ILevelManager& Find(const Engine::Scene& scene);
    // Waits, checking once per frame, until `level` is initialised; answers false when the level was
    // destroyed meanwhile.
    static Engine::Task<bool> WaitInitialized(Engine::Handle<ILevelManager> level);
};

}  // namespace Delvik::Systems::Interaction
