#pragma once
// "upgrade_perk": points at the perks button once the diamonds first cover the next level of a perk of
// an available instrument. It checks only on a change of the player's or the instruments' state.
#include "Delvik/UI/Tutorial/Scripts/TutorialStep.h"
#include "engine/Core/Event.h"

#include <memory>

namespace Delvik::Systems::Services {
class PlayerService;
class InstrumentsService;
}  // namespace Delvik::Systems::Services

namespace Delvik::UI::Tutorial::Scripts {

class UpgradePerk : public TutorialStep {
public:
    static constexpr const char* PerksButtonName = "PerkUpgradesButton";

    void Init(Systems::Managers::LevelManager& levelManager) override;
    void Destroy() override;

    static bool AnyPerkAffordable(const Systems::Services::PlayerService& player,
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
