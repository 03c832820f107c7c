/*
 * Drives the game from one sorted list of steps and tears it down in a fixed order. The
 * constructor adds the steps for the queue, the scene and the scheduler; others join through
 * AddStep, even in the middle of a frame. Frame finds its way through the list by sort key, not by
 * position. Shutdown, which the destructor also calls, takes effect once.
 */
#include "engine/Core/Runtime.h"

#include "engine/Core/Log.h"
#include "engine/Core/MainThread.h"
#include "engine/Core/Task.h"
#include "engine/Core/Time.h"

#include <algorithm>
#include <tuple>

namespace Engine {

Runtime::Runtime() {
    Time::Reset();
    MainThread::SetMainThread();
    MainThread::Clear();
    _scene = std::make_unique<Scene>();
    _current = this;
    AddStep("main-thread queue", FramePhase::Input, 100, [] { MainThread::Drain(); });
    AddStep("Start", FramePhase::Input, 200, [this] { _scene->RunStarts(); });
    AddStep("Update", FramePhase::Update, 0, [this] { _scene->RunUpdates(); });
    AddStep("routines", FramePhase::Update, 100, [] { Scheduler::Tick(); });
    AddStep("LateUpdate", FramePhase::Update, 200, [this] { _scene->RunLateUpdates(); });
    AddStep("deferred destruction", FramePhase::Render, 1000, [this] { _scene->FlushDestroyed(); });
}

Runtime::~Runtime() {
    Shutdown();
    if (_current == this) _current = nullptr;
}

// The joining number is unique within a Runtime, so no two steps compare equal and a key
// identifies exactly one step.
bool Runtime::RunsBefore(const Step& a, const Step& b) {
    return std::tie(a.phase, a.priority, a.joined) < std::tie(b.phase, b.priority, b.joined);
}

void Runtime::AddStep(std::string name, FramePhase phase, int priority, std::function<void()> run,
                      std::function<void()> reset) {
    Step step{std::move(name), phase, priority, ++_stepsJoined, std::move(run), std::move(reset)};
    const auto at = std::upper_bound(_steps.begin(), _steps.end(), step, RunsBefore);
    _steps.insert(at, std::move(step));
}

std::vector<std::string> Runtime::FrameOrder() const {
    std::vector<std::string> names;
    names.reserve(_steps.size());
    for (const auto& step : _steps) names.push_back(step.name);
    return names;
}

void Runtime::Shutdown() {
    // The flag is set before the event is raised, so a listener that calls Shutdown again returns
    // at once.
    if (std::exchange(_shutDown, true)) return;
    shuttingDown.Raise();
    // In joining order, as the systems came; copied first, as a reset may touch the steps.
    std::vector<std::pair<std::uint64_t, std::function<void()>>> resets;
    for (const auto& step : _steps) {
        if (step.reset) resets.emplace_back(step.joined, step.reset);
    }
    std::sort(resets.begin(), resets.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [joined, reset] : resets) reset();
    Scheduler::CancelAll();
    _scene->Clear();
    // Callbacks run by Clear may have started new waits, so the scheduler is emptied a second
    // time.
    Scheduler::CancelAll();
    MainThread::Clear();
}

void Runtime::Frame(float unscaledDeltaSeconds) {
    Time::BeginFrame(unscaledDeltaSeconds);
    // Steps may join while others run (the vector moves): find each next one by its place.
    for (auto next = _steps.begin(); next != _steps.end();) {
        // Only the sort key is filled in, as RunsBefore looks at nothing else.
        const Step place{{}, next->phase, next->priority, next->joined, {}, {}};
        // A copy, because a step added during the call can move the vector and the function stored
        // in it.
        const auto run = next->run;
        try {
            run();
        } catch (...) {
            const auto failed = std::lower_bound(_steps.begin(), _steps.end(), place, RunsBefore);
            Log::Unhandled(fmt::format("frame step '{}'", failed->name), std::current_exception());
        }
        // During Update at priority 0, a step joining at Update 50 is found here and runs in this
        // frame; one joining in Input waits for the next.
        next = std::upper_bound(_steps.begin(), _steps.end(), place, RunsBefore);
    }
}

void Runtime::SetApplicationPaused(bool paused) {
    // A repeated report of the same state is not passed on to components.
    if (_paused == paused) return;
    _paused = paused;
    _scene->SendApplicationPause(paused);
}

}  // namespace Engine
