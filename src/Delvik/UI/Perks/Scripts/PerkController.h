#pragma once
// One row of the perk screen: the perk's icon and name, its current and next value, and a buy button
// carrying the next level's diamond price, live only while the player can pay it.
#include "Delvik/Systems/Data/Models/Instrument.h"
#include "Delvik/Systems/Data/Models/InstrumentsState.h"
#include "Delvik/Systems/Data/Models/PlayerState.h"
#include "Delvik/UI/Common/Buttons/Scripts/ButtonController.h"

#include "engine/Core/Component.h"
#include "engine/Core/Event.h"
#include "engine/Core/Handle.h"
#include "engine/UI/Graphic.h"
#include "engine/UI/Text.h"

#include <memory>
#include <optional>
#include <string>

namespace Delvik::UI::Perks::Scripts {

class PerkController : public Engine::Component {
public:
    using Perk = Systems::Data::Models::Perk;
    using PerkState = Systems::Data::Models::PerkState;
    using PlayerState = Systems::Data::Models::PlayerState;

    static constexpr const char* MaxLevelTerm = "key_upgrade_max_level";

    // Scene-set.
    Engine::Handle<Engine::Image> icon;
    Engine::Handle<Engine::Text> title;
    Engine::Handle<Engine::Text> upgradeLabel;
    // {0}: the current value, {1}: the next.
    std::string upgradePlaceholder;
    Engine::Handle<Common::Buttons::Scripts::ButtonController> upgradeButton;
    std::shared_ptr<Engine::Sprite> costIcon;

    // The buy button was pressed: the perk and the level to reach (its current level + 1).
    Engine::Event<const Perk&, int> OnPerkUpgrade;

    // A perk without a state draws as level 0 and offers no purchase.
    void Setup(const PlayerState& playerState, const PerkState* perkState, const Perk& perk);
    void UpdateState(const PlayerState& playerState, const PerkState* perkState);
    // A perk of an instrument the player does not own yet is shown but cannot be bought, as the
    // perks button's badge does not count it either. Takes effect at the next Setup or UpdateState.
    void SetLocked(bool locked) { _locked = locked; }

    // The value text of one level: a whole percentage for percentage perks, else the plain value.
    static std::string ValueText(const Perk& perk, float value);

    const std::optional<Perk>& perk() const { return _perk; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void OnUpgradeClick();

    std::optional<Perk> _perk;
    std::optional<PlayerState> _playerState;
    std::optional<PerkState> _perkState;
    bool _locked = false;
    Engine::ScopedSubscription _onClick;
    Engine::ScopedSubscription _onSettingsUpdate;
};

}  // namespace Delvik::UI::Perks::Scripts
