#pragma once
// The frame loop. One Runtime exists at a time; it owns the scene. Time advances, then each Frame runs
// its steps phase by phase, and within a phase by priority (lower first), then in the order they joined:
//   Input     the pointer state of this frame (Input, 0), the main-thread queue (100), Start (200)
//   UiInput   UI pointer events and layout (UISystem, 0)
//   Physics   fixed steps in scaled time (PhysicsWorld, 0)
//   Update    Update (0), routine waits and invokes (Scheduler::Tick, 100), LateUpdate (200)
//   Animator  animators (Animator, 0)
//   Tweens    tweens (Tweens, 0)
//   Audio     voices and music (Audio, 0)
//   Render    the render pipeline (Graphics, 0), then deferred destruction (1000)
// The Runtime adds its own steps; an engine module declares its system once, as a FrameSystem with a
// phase and a priority, and the system joins a Runtime the first time the module is used under it.
// Game code uses components.
#include "engine/Core/Event.h"
#include "engine/Core/Scene.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

enum class FramePhase { Input, UiInput, Physics, Update, Animator, Tweens, Audio, Render };

class Runtime {
public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime* Current() { return _current; }
    // Unique for each Runtime of the process (a later one may reuse an earlier one's address), so that
    // systems can tell whether they have joined this one.
    std::uint64_t id() const { return _id; }
    // True from the start of Shutdown: systems must not join it any more.
    bool isShutDown() const { return _shutDown; }

    Scene& scene() { return *_scene; }
    void Frame(float unscaledDeltaSeconds);

    // Adds a step to every later frame, in its place by phase and priority (FrameSystem does it for the
    // engine's modules). A step added during a frame runs in that frame when its place is still ahead.
    // `reset`, when given, runs once at Shutdown, before the scene is torn down.
    void AddStep(std::string name, FramePhase phase, int priority, std::function<void()> run,
                 std::function<void()> reset = {});
    // The names of the steps, in the order Frame runs them.
    std::vector<std::string> FrameOrder() const;

    // The operating system paused or resumed the app: OnApplicationPause on every enabled component.
    void SetApplicationPaused(bool paused);
    bool applicationPaused() const { return _paused; }

    void RequestQuit() { _quitRequested = true; }
    bool quitRequested() const { return _quitRequested; }

    // Tears the scene down (OnDisable/OnDestroy everywhere) and cancels every wait.
    void Shutdown();

    Event<> shuttingDown;

private:
    struct Step {
        std::string name;
        FramePhase phase;
        int priority;
        std::uint64_t joined;  // ties within a priority go in joining order
        std::function<void()> run;
        std::function<void()> reset;
    };
    static bool RunsBefore(const Step& a, const Step& b);

    static inline Runtime* _current = nullptr;
    static inline std::uint64_t _lastId = 0;
    std::uint64_t _id = ++_lastId;
    std::unique_ptr<Scene> _scene;
    std::vector<Step> _steps;  // in frame order
    std::uint64_t _stepsJoined = 0;
    bool _paused = false;
    bool _quitRequested = false;
    bool _shutDown = false;
};

}  // namespace Engine
