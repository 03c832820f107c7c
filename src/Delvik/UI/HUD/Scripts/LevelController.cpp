/*
 * Feeds the map's depth and its first living layer to the level bar and the depth label. A routine
 * waits for the level, takes its map service, subscribes to that service's updates and draws once
 * by hand. From then on each update runs SetCurrentLevel, which reads the current map afresh.
 */
#include "Delvik/UI/HUD/Scripts/LevelController.h"

#include "Delvik/Systems/Managers/LevelManager.h"
#include "Delvik/Systems/Services/MapService.h"
#include "Delvik/UI/Common/Scripts/ValueText.h"

namespace Delvik::UI::HUD::Scripts {

namespace ValueText = Common::Scripts::ValueText;

using Systems::Managers::LevelManager;

void LevelController::Start() {
    StartRoutine(&LevelController::WaitForLevel);
}

Engine::Task<> LevelController::WaitForLevel(Engine::Handle<LevelController> self) {
    const auto level = co_await LevelManager::WaitForLevel(self->scene(), LevelManager::NotFoundMessageUi);
    auto& display = *self;
    display._mapService = level->MapService();
    display._onStateUpdate = Engine::ScopedSubscription(display._mapService->OnStateUpdate, [self] {
        if (self) self->SetCurrentLevel();
    });
    display.SetCurrentLevel();
}

void LevelController::SetCurrentLevel() {
    if (!_mapService) return;
    const auto& map = _mapService->CurrentState();
    // No current map counts as depth 0, so the label shows 0.
    const int depth = map ? map->depth : 0;
    if (bottomLabel) bottomLabel->SetText(ValueText::Integer(depth));
    if (!levelProgressController) return;
    // Setting the maximum empties the bar first: done on every cell's change, that would redraw the
    // HUD each time although it ends where it was.
    if (levelProgressController->maxProgress() != depth) levelProgressController->SetMaxProgress(depth);
    // Must follow the maximum, whose setter resets progress to 0. With 12 layers and a first
    // living layer of 4, the bar stands at a third.
    levelProgressController->SetProgress(_mapService->GetFirstAliveLayer(true));
}

void LevelController::OnDestroy() {
    _onStateUpdate.Reset();
}

}  // namespace Delvik::UI::HUD::Scripts
