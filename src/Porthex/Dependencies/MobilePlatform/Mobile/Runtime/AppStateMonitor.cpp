/*
 * Keeps one scene component as the process's source of pause and resume events. Instance finds or
 * makes it and caches a handle, Awake claims that handle or destroys a duplicate's object, and
 * OnDestroy gives it up so that a later Instance call can search again. OnApplicationPause turns
 * the engine's call into one of the two events.
 */
#include "Porthex/Dependencies/MobilePlatform/Mobile/Runtime/AppStateMonitor.h"

#include "engine/Core/Log.h"
#include "engine/Core/Scene.h"
#include "engine/Core/SceneObject.h"

namespace Porthex::Dependencies::MobilePlatform::Mobile::Runtime {

AppStateMonitor* AppStateMonitor::Instance() {
    if (_instance) return _instance.Get();
    Engine::Scene* scene = Engine::Scene::Active();
    if (!scene) {
        Engine::Log::Error("AppStateMonitor: no scene to put the monitor in");
        return nullptr;
    }
    if (auto* found = scene->FindObjectOfType<AppStateMonitor>()) {
        _instance = found;
        return found;
    }
    auto& object = scene->CreateObject(ObjectName);
    auto* monitor = object.AddComponent<AppStateMonitor>();  // its Awake stores it
    _instance = monitor;
    return monitor;
}

void AppStateMonitor::Awake() {
    if (_instance && _instance.Get() != this) {
        Engine::Destroy(sceneObject());
        return;
    }
    // The game keeps one scene for the whole run, so the object survives as long as the process.
    _instance = this;
}

void AppStateMonitor::OnDestroy() {
    // A duplicate on its way out must not clear the handle of the monitor that stays.
    if (_instance.Get() == this) _instance.Reset();
}

void AppStateMonitor::OnApplicationPause(bool paused) {
    // Set before the event, so a handler that asks IsPaused sees the new state.
    _isPaused = paused;
    if (paused)
        OnAppPaused.Raise();
    else
        OnAppResumed.Raise();
}

}  // namespace Porthex::Dependencies::MobilePlatform::Mobile::Runtime
