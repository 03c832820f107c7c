/*
 * Links the perks button to the perk-upgrades screen, the instrument bar and the badge. After the
 * level wait it subscribes to both services, to the screen's hide event and to the button's press.
 * A press sends the bar away and opens the screen; the hide event brings the bar back. Separately,
 * each service update recomputes the badge from the player's diamonds and the instruments' perk
 * states.
 */
#include "Delvik/UI/HUD/Scripts/PerkUpgradesButtonController.h"

#include "Delvik/Systems/Managers/AudioManager.h"
#include "Delvik/Systems/Managers/LevelManager.h"
#include "Delvik/Systems/Services/InstrumentsService.h"
#include "Delvik/Systems/Services/PlayerService.h"
#include "Delvik/UI/Perks/Scripts/PerkAffordability.h"

#include "engine/Core/SceneObject.h"
#include "engine/UI/Button.h"

namespace Delvik::UI::HUD::Scripts {

using Systems::Managers::AudioManager;
using Systems::Managers::LevelManager;
using Systems::Managers::SfxKey;

void PerkUpgradesButtonController::Start() {
    StartRoutine(&PerkUpgradesButtonController::WaitForLevel);
}

Engine::Task<> PerkUpgradesButtonController::WaitForLevel(Engine::Handle<PerkUpgradesButtonController> self) {
    const auto level = co_await LevelManager::WaitForLevel(self->scene(), LevelManager::NotFoundMessageUi);
    auto& button = *self;
    button._instrumentsService = level->InstrumentsService();
    button._playerService = level->PlayerService();
    // Both services drive the badge, as the answer depends on both: the instruments' states decide
    // which perks count, and the player's record holds the diamonds to pay with.
    button._onInstrumentsUpdate =
        Engine::ScopedSubscription(button._instrumentsService->OnStateUpdate, [self] {
            if (self) self->UpdateBadge();
        });
    button._onPlayerUpdate = Engine::ScopedSubscription(button._playerService->OnStateUpdate, [self] {
        if (self) self->UpdateBadge();
    });
    // The screen and the Button are optional: without one, its subscription is skipped and the
    // badge still works.
    if (button.perksUpgradesController) {
        button._onHide = Engine::ScopedSubscription(button.perksUpgradesController->OnHide, [self] {
            if (self) self->OnHideUpgrades();
        });
    }
    if (auto* press = button.sceneObject().GetComponent<Engine::Button>()) {
        button._onClick = Engine::ScopedSubscription(press->onClick, [self] {
            if (self) self->ShowUpgrades();
        });
    }
    // Subscribing alone draws nothing, so the badge gets its first value here.
    button.UpdateBadge();
}

void PerkUpgradesButtonController::OnDestroy() {
    _onInstrumentsUpdate.Reset();
    _onPlayerUpdate.Reset();
    _onHide.Reset();
    _onClick.Reset();
}

// Looks for a single affordable perk and stops at the first, since the badge shows only whether
// there is one. Until both services are known it leaves the badge as the scene set it.
void PerkUpgradesButtonController::UpdateBadge() {
    if (!_instrumentsService || !_playerService || !badge) return;
    const auto diamonds = _playerService->PlayerState().diamonds;
    bool affordable = false;
    for (const auto& instrument : _instrumentsService->GetInstruments()) {
        const auto state = _instrumentsService->FindState(instrument);
        // Perks of an instrument that is not available, or has no state, do not light the badge,
        // however many diamonds the player has.
        if (!state || !state->isAvailable) continue;
        for (const auto& perk : instrument.perks) {
            if (Perks::Scripts::IsPerkAffordable(perk, Perks::Scripts::FindPerkState(*state, perk),
                                                 diamonds)) {
                affordable = true;
                break;
            }
        }
        // The inner break leaves only the perk loop; this one ends the walk over the instruments.
        if (affordable) break;
    }
    // Also switches the badge off when nothing is affordable, for instance after the diamonds were
    // spent.
    badge->SetActive(affordable);
}

// The sound, the bar and the screen are each optional, so a missing one does not stop the others.
void PerkUpgradesButtonController::ShowUpgrades() {
    if (auto* audio = AudioManager::Instance.Get()) audio->PlaySfx(SfxKey::UiClick, 1.0f);
    if (instrumentsPanel && instrumentsPanel->animator) instrumentsPanel->animator->AnimateHide();
    if (perksUpgradesController) perksUpgradesController->Show();
}

// Answers the screen's own hide event, so the bar returns however the screen was closed, as long
// as that event is raised.
void PerkUpgradesButtonController::OnHideUpgrades() {
    if (instrumentsPanel && instrumentsPanel->animator) instrumentsPanel->animator->AnimateShow();
}

}  // namespace Delvik::UI::HUD::Scripts
