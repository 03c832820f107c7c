#pragma once
// The frame loop. One Runtime exists at a time; it owns the scene. Each Frame runs, in order:
//   1. time advances                    5. Update
//   2. beginFrame systems (input)       6. routine waits and invokes (Scheduler::Tick)
//   3. main-thread posts                7. LateUpdate, then lateSystems (animation, tweens, UI layout)
//   4. Start, then fixedSystems         8. render systems, then deferred destruction, then endFrame
//      (physics steps)
// Engine modules hook in through the phase events; game code uses components.
#include "engine/Core/Event.h"
#include "engine/Core/Scene.h"

#include <cstdint>
#include <memory>

namespace Engine {

class Runtime {
public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime* Current() { return _current; }
    // Unique for each Runtime of the process (a later one may reuse an earlier one's address), so that
    // systems can tell whether they have hooked into this one.
    std::uint64_t id() const { return _id; }
    // True from the start of Shutdown: systems must not hook into it any more.
    bool isShutDown() const { return _shutDown; }

    Scene& scene() { return *_scene; }
    void Frame(float unscaledDeltaSeconds);

    // The operating system paused or resumed the app: OnApplicationPause on every enabled component.
    void SetApplicationPaused(bool paused);
    bool applicationPaused() const { return _paused; }

    void RequestQuit() { _quitRequested = true; }
    bool quitRequested() const { return _quitRequested; }

    // Tears the scene down (OnDisable/OnDestroy everywhere) and cancels every wait.
    void Shutdown();

    Event<> beginFrame;
    Event<> fixedSystems;
    Event<> lateSystems;
    Event<> renderSystems;
    Event<> endFrame;
    Event<> shuttingDown;

private:
    static inline Runtime* _current = nullptr;
    static inline std::uint64_t _lastId = 0;
    std::uint64_t _id = ++_lastId;
    std::unique_ptr<Scene> _scene;
    bool _paused = false;
    bool _quitRequested = false;
    bool _shutDown = false;
};

}  // namespace Engine
