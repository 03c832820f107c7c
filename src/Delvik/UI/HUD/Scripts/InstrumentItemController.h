#pragma once
// One row of the instrument bar: the instrument's name and icon, the value change of its next level
// and, on the upgrade button, that level's gold price. The button is live only while the player can
// pay; a row without its instrument's state (saved progress out of step with the data) is not drawn
// and offers no purchase.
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

namespace Delvik::UI::HUD::Scripts {

class InstrumentItemController : public Engine::Component {
public:
    using Instrument = Systems::Data::Models::Instrument;
    using InstrumentState = Systems::Data::Models::InstrumentState;
    using PlayerState = Systems::Data::Models::PlayerState;

    static constexpr const char* UpgradeButtonPrefix = "UpgradeButton_";
    static constexpr const char* MaxLevelTerm = "key_upgrade_max_level";

    // Scene-set.
    Engine::Handle<Engine::Text> title;
    Engine::Handle<Engine::Image> icon;
    Engine::Handle<Engine::Text> upgradeLabel;
    Engine::Handle<Common::Buttons::Scripts::ButtonController> upgradeButton;
    // {0}: the current level's value, {1}: the next level's.
    std::string upgradePlaceholder;
    std::shared_ptr<Engine::Sprite> costIcon;

    // Called with the instrument and the level to reach when the live button is pressed.
    Engine::Event<const Instrument&, int> OnUpgrade;

    // The name the pointer hints look the row's button up by.
    static std::string GetUpgradeButtonName(const Instrument& instrument);

    void SetInstrument(const Instrument& instrument);
    // Each stores its record and redraws once the row holds both.
    void UpdatePlayerState(const PlayerState& playerState);
    // None: the instrument has no state; the row stops offering its purchase.
    void UpdateInstrumentState(std::shared_ptr<const InstrumentState> instrumentState);
    void UpdateItem();

    const std::optional<Instrument>& instrument() const { return _instrument; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void OnUpgradeClick();
    bool CanDraw() const { return _instrument && _instrumentState && _playerState; }

    std::optional<Instrument> _instrument;
    std::optional<InstrumentState> _instrumentState;
    std::optional<PlayerState> _playerState;
    Engine::ScopedSubscription _onClick;
    Engine::ScopedSubscription _onSettingsUpdate;
};

}  // namespace Delvik::UI::HUD::Scripts
