#pragma once
// The perk-upgrades screen: one group per instrument, built once the level is initialised, redrawn on
// every change of the instruments or of the player's record while the screen is enabled. A purchase
// raises the perk, then takes its price in diamonds. Hiding resumes the game and raises OnHide.
#include "Delvik/Systems/Data/Models/Instrument.h"
#include "Delvik/UI/Perks/Scripts/PerkGroupController.h"
#include "Delvik/UI/Perks/Scripts/PerksUpgradesAnimator.h"

#include "engine/Core/Component.h"
#include "engine/Core/Event.h"
#include "engine/Core/Handle.h"
#include "engine/UI/Button.h"

#include <memory>
#include <utility>
#include <vector>

namespace Engine {
class Template;
}

namespace Delvik::Systems::Services {
class InstrumentsService;
class PlayerService;
}  // namespace Delvik::Systems::Services

namespace Delvik::UI::Perks::Scripts {

class PerksUpgradesController : public Engine::Component {
public:
    using Instrument = Systems::Data::Models::Instrument;
    using Perk = Systems::Data::Models::Perk;

    // Scene-set: the group template carries a PerkGroupController and an ItemAnimator on its root.
    Engine::Handle<PerksUpgradesAnimator> animator;
    Engine::Handle<Engine::Button> closeButton;
    Engine::Handle<Engine::SceneObject> perksGroupContainer;
    const Engine::Template* perksGroupPrefab = nullptr;
    bool hideUnavailable = false;

    Engine::Event<> OnHide;

    void Show();
    void Hide();
    void UpgradePerk(const Instrument& instrument, const Perk& perk, int level);

    // The groups in data order.
    std::vector<PerkGroupController*> Groups() const;

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    static Engine::Task<> SetUp(Engine::Handle<PerksUpgradesController> self);
    static Engine::Task<> Enable(Engine::Handle<PerksUpgradesController> self);
    void BuildGroups();
    void AnimateGroups();
    void Redraw();
    bool ShowsGroup(const Systems::Data::Models::InstrumentState* state) const;

    std::vector<std::pair<Instrument, Engine::Handle<PerkGroupController>>> _groups;
    std::vector<Engine::ScopedSubscription> _groupSubscriptions;
    std::shared_ptr<Systems::Services::InstrumentsService> _instrumentsService;
    std::shared_ptr<Systems::Services::PlayerService> _playerService;
    Engine::ScopedSubscription _onClose;
    Engine::ScopedSubscription _onInstrumentsUpdate;
    Engine::ScopedSubscription _onPlayerUpdate;
};

}  // namespace Delvik::UI::Perks::Scripts
