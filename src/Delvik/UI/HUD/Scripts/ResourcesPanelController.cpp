/*
 * Shows the player's gold and diamonds and starts a pulse when either is added to. After the level
 * wait it subscribes to three events of the player service: the state update redraws both numbers,
 * while the two add events only reach the animator. Text and pulse are therefore independent, and
 * the panel works without an animator.
 */
#include "Delvik/UI/HUD/Scripts/ResourcesPanelController.h"

#include "Delvik/Systems/Managers/LevelManager.h"
#include "Delvik/Systems/Services/PlayerService.h"
#include "Delvik/UI/Common/Scripts/ValueText.h"

namespace Delvik::UI::HUD::Scripts {

namespace ValueText = Common::Scripts::ValueText;

using Systems::Managers::LevelManager;

void ResourcesPanelController::Start() {
    StartRoutine(&ResourcesPanelController::WaitForLevel);
}

Engine::Task<> ResourcesPanelController::WaitForLevel(Engine::Handle<ResourcesPanelController> self) {
    const auto level = co_await LevelManager::WaitForLevel(self->scene(), LevelManager::NotFoundMessageUi);
    auto& panel = *self;
    panel._playerService = level->PlayerService();
    auto& player = *panel._playerService;
    panel._onStateUpdate = Engine::ScopedSubscription(player.OnStateUpdate, [self] {
        if (self) self->DrawResources();
    });
    // The amount is handed on to the animator, but the new total is read from the player's record
    // by DrawResources, not summed up here.
    panel._onAddGold = Engine::ScopedSubscription(player.OnAddGold, [self](std::int32_t count) {
        if (self && self->animator) self->animator->AnimateGoldAppend(count);
    });
    panel._onAddDiamonds = Engine::ScopedSubscription(player.OnAddDiamonds, [self](std::int32_t count) {
        if (self && self->animator) self->animator->AnimateDiamondAppend(count);
    });
    // Draws the starting amounts, which would otherwise stay unseen until the first state update.
    panel.DrawResources();
}

void ResourcesPanelController::DrawResources() {
    if (!_playerService) return;
    const auto& state = _playerService->PlayerState();
    // Each label is optional, so a panel with only one of them still draws it.
    if (goldValue) goldValue->SetText(ValueText::Integer(state.gold));
    if (diamondValue) diamondValue->SetText(ValueText::Integer(state.diamonds));
}

void ResourcesPanelController::OnDestroy() {
    _onStateUpdate.Reset();
    _onAddGold.Reset();
    _onAddDiamonds.Reset();
}

}  // namespace Delvik::UI::HUD::Scripts
