#pragma once
// "upgrade_instrument": points at an instrument's upgrade button once the player can first afford its
// next level. It checks only on a change of the player's or the instruments' state.
#include "Delvik/UI/Tutorial/Scripts/TutorialStep.h"
#include "engine/Core/Event.h"

#include <memory>
#include <optional>
#include <string>

namespace Delvik::Systems::Services {
class PlayerService;
class InstrumentsService;
}  // namespace Delvik::Systems::Services

namespace Delvik::UI::Tutorial::Scripts {

class UpgradeInstrument : public TutorialStep {
public:
    void Init(Systems::Managers::LevelManager& levelManager) override;
    void Destroy() override;

    // The name of the upgrade button of the first available instrument whose next level the gold
    // covers; none when there is no such instrument.
    static std::optional<std::string> AffordableButton(
        const Systems::Services::PlayerService& player,
        const Systems::Services::InstrumentsService& instruments);

private:
    void Check();
    Aim Locate() const;

    std::weak_ptr<Systems::Services::PlayerService> _playerService;
    std::weak_ptr<Systems::Services::InstrumentsService> _instrumentsService;
    Engine::ScopedSubscription _playerUpdate;
    Engine::ScopedSubscription _instrumentsUpdate;
};

}  // namespace Delvik::UI::Tutorial::Scripts
