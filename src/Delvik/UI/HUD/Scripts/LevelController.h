#pragma once
// The depth display: the map's layer count under the level bar, and the bar at the first layer that
// still holds a living block or item. Inert until the level is initialised.
#include "Delvik/UI/HUD/Scripts/LevelProgressController.h"

#include "engine/Core/Component.h"
#include "engine/Core/Event.h"
#include "engine/Core/Handle.h"
#include "engine/UI/Text.h"

#include <memory>

namespace Delvik::Systems::Services {
class MapService;
}

namespace Delvik::UI::HUD::Scripts {

class LevelController : public Engine::Component {
public:
    // Scene-set.
    Engine::Handle<LevelProgressController> levelProgressController;
    Engine::Handle<Engine::Text> bottomLabel;

    void SetCurrentLevel();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    static Engine::Task<> WaitForLevel(Engine::Handle<LevelController> self);

    std::shared_ptr<Systems::Services::MapService> _mapService;
    Engine::ScopedSubscription _onStateUpdate;
};

}  // namespace Delvik::UI::HUD::Scripts
