/*
 * Turns the first living block into a screen point through the main camera and leaves launching or
 * waiting to TutorialStep. The map is held weakly, so the step does not keep a finished level's
 * map alive.
 */
#include "Delvik/UI/Tutorial/Scripts/AttackBlock.h"

#include "Delvik/Systems/Managers/LevelManager.h"
#include "Delvik/Systems/Services/MapService.h"
#include "engine/Render/Camera.h"

namespace Delvik::UI::Tutorial::Scripts {

void AttackBlock::Init(Systems::Managers::LevelManager& levelManager) {
    _mapService = levelManager.MapService();
    LaunchWhenOnScreen([this] { return Locate(); });
}

void AttackBlock::Destroy() {
    StopWaiting();
    _mapService.reset();
}

TutorialStep::Aim AttackBlock::Locate() const {
    const auto map = _mapService.lock();
    // A map that is gone ends the wait; the later returns keep it running.
    if (!map) return {};
    const int layer = map->GetFirstAliveLayer(false);
    const auto blocks = map->GetAliveBlocks(layer);
    if (blocks.empty()) return {true, std::nullopt};
    auto* camera = Engine::Camera::main();
    if (!camera) return {true, std::nullopt};
    const auto& first = blocks.front();
    // Layers go down the y axis and the block's y becomes z: block (3, 5) of layer 2 lies at (3,
    // -2, 5).
    const glm::vec3 world(static_cast<float>(first.x), static_cast<float>(-layer),
                          static_cast<float>(first.y));
    const glm::vec3 screen = camera->WorldToScreenPoint(world);
    if (!IsOnScreen(screen)) return {true, std::nullopt};
    return {true, screen};
}

}  // namespace Delvik::UI::Tutorial::Scripts
