#pragma once
// The perks button: opens the perk-upgrades screen while sliding the instrument bar out, slides the
// bar back when the screen hides, and carries a badge while some perk of an available instrument can
// be bought. Inert (a press does nothing) until the level is initialised.
#include "Delvik/UI/HUD/Scripts/InstrumentsController.h"
#include "Delvik/UI/Perks/Scripts/PerksUpgradesController.h"

#include "engine/Core/Component.h"
#include "engine/Core/Event.h"
#include "engine/Core/Handle.h"

#include <memory>

namespace Delvik::UI::HUD::Scripts {

class PerkUpgradesButtonController : public Engine::Component {
public:
    static constexpr const char* ObjectName = "PerkUpgradesButton";

    // Scene-set, on an object named "PerkUpgradesButton" that carries a Button.
    Engine::Handle<Engine::SceneObject> badge;
    Engine::Handle<Perks::Scripts::PerksUpgradesController> perksUpgradesController;
    Engine::Handle<InstrumentsController> instrumentsPanel;

    void UpdateBadge();
    void ShowUpgrades();
    void OnHideUpgrades();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    static Engine::Task<> WaitForLevel(Engine::Handle<PerkUpgradesButtonController> self);

    std::shared_ptr<Systems::Services::InstrumentsService> _instrumentsService;
    std::shared_ptr<Systems::Services::PlayerService> _playerService;
    Engine::ScopedSubscription _onInstrumentsUpdate;
    Engine::ScopedSubscription _onPlayerUpdate;
    Engine::ScopedSubscription _onHide;
    Engine::ScopedSubscription _onClick;
};

}  // namespace Delvik::UI::HUD::Scripts
