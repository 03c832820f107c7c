#pragma once
// The gold and diamond counters: redrawn on every change of the player's record, pulsed on every gain.
// Inert until the level is initialised.
#include "Delvik/UI/HUD/Scripts/ResourcesPanelAnimator.h"

#include "engine/Core/Component.h"
#include "engine/Core/Event.h"
#include "engine/Core/Handle.h"
#include "engine/UI/Text.h"

#include <memory>

namespace Delvik::Systems::Services {
class PlayerService;
}

namespace Delvik::UI::HUD::Scripts {

class ResourcesPanelController : public Engine::Component {
public:
    // Scene-set.
    Engine::Handle<Engine::Text> goldValue;
    Engine::Handle<Engine::Text> diamondValue;
    Engine::Handle<ResourcesPanelAnimator> animator;

    void DrawResources();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    static Engine::Task<> WaitForLevel(Engine::Handle<ResourcesPanelController> self);

    std::shared_ptr<Systems::Services::PlayerService> _playerService;
    Engine::ScopedSubscription _onStateUpdate;
    Engine::ScopedSubscription _onAddGold;
    Engine::ScopedSubscription _onAddDiamonds;
};

}  // namespace Delvik::UI::HUD::Scripts
