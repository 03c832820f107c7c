#pragma once
// The persistent scene object "AppStateMonitor" that hears the operating system pause and resume the
// app (on desktop: the window minimised or hidden, then restored). One per process: a second one placed
// in a scene removes its own object when it is created.
#include "engine/Core/Component.h"
#include "engine/Core/Event.h"
#include "engine/Core/Handle.h"

namespace Porthex::Dependencies::MobilePlatform::Mobile::Runtime {

class AppStateMonitor final : public Engine::Component {
public:
    static constexpr const char* ObjectName = "AppStateMonitor";

    // The live monitor: the stored one, else one found in the scene, else a new object made for it.
    // Nullptr only when there is no scene to put it in. Do not keep the pointer: keep a Handle.
    static AppStateMonitor* Instance();

    bool IsPaused() const { return _isPaused; }
    Engine::Event<> OnAppPaused;
    Engine::Event<> OnAppResumed;

    void OnApplicationPause(bool paused) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static inline Engine::Handle<AppStateMonitor> _instance;
    bool _isPaused = false;
};

}  // namespace Porthex::Dependencies::MobilePlatform::Mobile::Runtime
