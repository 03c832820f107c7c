/*
 * Waits for a state change that makes some perk affordable, then aims at the single button that
 * opens the perks. Since the button does not depend on the perk, the search only answers yes or
 * no. Check hands Locate to TutorialStep, which repeats it while the button is hidden, and Destroy
 * stops both the subscriptions and that wait.
 */
#include "Delvik/UI/Tutorial/Scripts/UpgradePerk.h"

#include "Delvik/Systems/Managers/LevelManager.h"
#include "Delvik/Systems/Services/InstrumentsService.h"
#include "Delvik/Systems/Services/PlayerService.h"

namespace Delvik::UI::Tutorial::Scripts {

void UpgradePerk::Init(Systems::Managers::LevelManager& levelManager) {
    _playerService = levelManager.PlayerService();
    _instrumentsService = levelManager.InstrumentsService();
    // The subscriptions capture this, so Destroy must drop them before the step goes idle. Nothing
    // is checked here; the first look comes with the next change.
    if (auto player = _playerService.lock())
        _playerUpdate = Engine::ScopedSubscription(player->OnStateUpdate, [this] { Check(); });
    if (auto instruments = _instrumentsService.lock()) {
        _instrumentsUpdate = Engine::ScopedSubscription(instruments->OnStateUpdate, [this] { Check(); });
    }
}

void UpgradePerk::Destroy() {
    _playerUpdate.Reset();
    _instrumentsUpdate.Reset();
    StopWaiting();
}

bool UpgradePerk::AnyPerkAffordable(const Systems::Services::PlayerService& player,
                                    const Systems::Services::InstrumentsService& instruments) {
    for (const auto& instrument : instruments.GetInstruments()) {
        const auto state = instruments.FindState(instrument);
        if (!state || !state->isAvailable) continue;
        for (const auto& perk : instrument.perks) {
            const Systems::Data::Models::PerkState* perkState = nullptr;
            for (const auto& p : state->perkStates) {
                if (p.perkId == perk.id) {
                    perkState = &p;
                    break;
                }
            }
            // Saved progress without this perk reads as its first level.
            const int level = perkState ? perkState->level : 0;
            const auto next = static_cast<std::size_t>(level) + 1;
            // With two levels and saved level 0, the price is levels[1]; at level 1 the next index
            // 2 is past the end and the perk is complete. The sign test is needed because -1 would
            // wrap to index 0.
            if (level < 0 || next >= perk.levels.size()) continue;
            if (perk.levels[next].upgradeCost <= player.PlayerState().diamonds) return true;
        }
    }
    return false;
}

void UpgradePerk::Check() {
    LaunchWhenOnScreen([this] { return Locate(); });
}

TutorialStep::Aim UpgradePerk::Locate() const {
    const auto player = _playerService.lock();
    const auto instruments = _instrumentsService.lock();
    // Asked again on each look, so a wait ends without a hint if the diamonds are spent before the
    // button comes into view.
    if (!player || !instruments || !AnyPerkAffordable(*player, *instruments)) return {};
    return {true, FindOnScreen(PerksButtonName)};
}

}  // namespace Delvik::UI::Tutorial::Scripts
