#pragma once
// Keeps the camera and the renderer's window of drawn layers on the first layer that still holds a
// living block or item, after every change of the map.
#include "Delvik/Systems/Rendering/CameraController.h"
#include "Delvik/Systems/Rendering/IMapRenderer.h"
#include "Delvik/Systems/Services/MapService.h"
#include "engine/Core/Event.h"
#include "engine/Core/Handle.h"
#include "engine/Core/Task.h"

#include <memory>

namespace Delvik::Systems::Managers {

class MapVisibilityManager {
public:
    MapVisibilityManager(Engine::Handle<Rendering::IMapRenderer> mapRenderer,
                         Engine::Handle<Rendering::CameraController> cameraController,
                         std::shared_ptr<Services::MapService> mapService);
    ~MapVisibilityManager();
    MapVisibilityManager(const MapVisibilityManager&) = delete;
    MapVisibilityManager& operator=(const MapVisibilityManager&) = delete;

    // Once the map state is loaded: bounds, the subscription to map changes, and a first update.
    void Initialize();
    void Destroy();

private:
    void UpdateVisibility();
    // Holds only handles: the manager may be gone while an update waits for the camera's first frame.
    static Engine::Task<> UpdateVisibilityAsync(Engine::Handle<Rendering::IMapRenderer> mapRenderer,
                                                Engine::Handle<Rendering::CameraController> cameraController,
                                                int first);

    Engine::Handle<Rendering::IMapRenderer> _mapRenderer;
    Engine::Handle<Rendering::CameraController> _cameraController;
    std::shared_ptr<Services::MapService> _mapService;
    Engine::SubscriptionToken _stateSubscription{};
    bool _subscribed = false;
};

}  // namespace Delvik::Systems::Managers
