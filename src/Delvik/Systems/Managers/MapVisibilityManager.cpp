/*
 * Turns each map update into a camera move followed by a new window of drawn layers. Initialize
 * sets the camera bounds, subscribes once and runs a first update; every later update arrives
 * through the subscription, which Destroy ends. The asynchronous part works on copied handles, not
 * on the manager.
 */
#include "Delvik/Systems/Managers/MapVisibilityManager.h"

namespace Delvik::Systems::Managers {

MapVisibilityManager::MapVisibilityManager(Engine::Handle<Rendering::IMapRenderer> mapRenderer,
                                           Engine::Handle<Rendering::CameraController> cameraController,
                                           std::shared_ptr<Services::MapService> mapService)
    : _mapRenderer(mapRenderer), _cameraController(cameraController), _mapService(std::move(mapService)) {}

MapVisibilityManager::~MapVisibilityManager() { Destroy(); }

void MapVisibilityManager::Initialize() {
    if (const auto& map = _mapService->CurrentState(); map && _cameraController) {
        _cameraController->SetBounds(map->width, map->height);
    }
    if (!_subscribed) {
        _stateSubscription = _mapService->OnStateUpdate.Subscribe([this] { UpdateVisibility(); });
        _subscribed = true;
    }
    UpdateVisibility();
}

void MapVisibilityManager::Destroy() {
    if (_subscribed) _mapService->OnStateUpdate.Unsubscribe(_stateSubscription);
    _subscribed = false;
}

void MapVisibilityManager::UpdateVisibility() {
    UpdateVisibilityAsync(_mapRenderer, _cameraController, _mapService->GetFirstAliveLayer(true)).Forget();
}

Engine::Task<> MapVisibilityManager::UpdateVisibilityAsync(
    Engine::Handle<Rendering::IMapRenderer> mapRenderer, Engine::Handle<Rendering::CameraController> cameraController,
    int first) {
    if (!cameraController) co_return;
    co_await cameraController->SetDepth(first);
    // Either component may have been destroyed during the wait.
    if (!cameraController || !mapRenderer) co_return;
    // Must follow SetDepth, which sets the depth that GetLastVisibilityLayer reads: with the
    // default offsets, first 3 centres on layer 5 and shows layers 3 to 9.
    mapRenderer->SetVisibleDepthRange(first, cameraController->GetLastVisibilityLayer());
}

}  // namespace Delvik::Systems::Managers
