/*
 * Watches the player's and the instruments' state and looks for an affordable upgrade at each
 * change. Check passes Locate to TutorialStep, which launches at once or calls it again each frame
 * while the button is out of view. Destroy ends both the subscriptions and the wait.
 */
#include "Delvik/UI/Tutorial/Scripts/UpgradeInstrument.h"

#include "Delvik/Systems/Managers/LevelManager.h"
#include "Delvik/Systems/Services/InstrumentsService.h"
#include "Delvik/Systems/Services/PlayerService.h"

namespace Delvik::UI::Tutorial::Scripts {

namespace {
// The heads-up instrument bar names each upgrade button this way.
constexpr const char* UpgradeButtonPrefix = "UpgradeButton_";
}  // namespace

void UpgradeInstrument::Init(Systems::Managers::LevelManager& levelManager) {
    _playerService = levelManager.PlayerService();
    _instrumentsService = levelManager.InstrumentsService();
    // No check now: the first comes with the next change of either state.
    if (auto player = _playerService.lock())
        _playerUpdate = Engine::ScopedSubscription(player->OnStateUpdate, [this] { Check(); });
    if (auto instruments = _instrumentsService.lock()) {
        _instrumentsUpdate = Engine::ScopedSubscription(instruments->OnStateUpdate, [this] { Check(); });
    }
}

// May run from inside Check, when a launch leads to the controller's handler. The subscriptions go
// first, so no later state change can start another wait.
void UpgradeInstrument::Destroy() {
    _playerUpdate.Reset();
    _instrumentsUpdate.Reset();
    StopWaiting();
}

std::optional<std::string> UpgradeInstrument::AffordableButton(
    const Systems::Services::PlayerService& player,
    const Systems::Services::InstrumentsService& instruments) {
    for (const auto& instrument : instruments.GetInstruments()) {
        const auto state = instruments.FindState(instrument);
        if (!state || !state->isAvailable) continue;
        // The level is an index into levels: with three levels, level 1 is priced by levels[2],
        // and level 2 has no next one. A negative level needs its own test, since -1 cast to
        // size_t and increased by one wraps to 0 and would pass the range check.
        const auto next = static_cast<std::size_t>(state->level) + 1;
        if (state->level < 0 || next >= instrument.levels.size()) continue;
        if (player.PlayerState().gold >= instrument.levels[next].upgradeCost)
            return UpgradeButtonPrefix + instrument.id;
    }
    return std::nullopt;
}

void UpgradeInstrument::Check() {
    LaunchWhenOnScreen([this] { return Locate(); });
}

TutorialStep::Aim UpgradeInstrument::Locate() const {
    const auto player = _playerService.lock();
    const auto instruments = _instrumentsService.lock();
    if (!player || !instruments) return {};
    const auto button = AffordableButton(*player, *instruments);
    // Gold spent during the wait makes the upgrade unaffordable again and so ends it; the next
    // state change looks afresh.
    if (!button) return {};
    return {true, FindOnScreen(*button)};
}

}  // namespace Delvik::UI::Tutorial::Scripts
