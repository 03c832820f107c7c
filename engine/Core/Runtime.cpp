#include "engine/Core/Runtime.h"

#include "engine/Core/MainThread.h"
#include "engine/Core/Task.h"
#include "engine/Core/Time.h"

namespace Engine {

Runtime::Runtime() {
    Time::Reset();
    MainThread::SetMainThread();
    MainThread::Clear();
    _scene = std::make_unique<Scene>();
    _current = this;
}

Runtime::~Runtime() {
    Shutdown();
    if (_current == this) _current = nullptr;
}

void Runtime::Shutdown() {
    if (std::exchange(_shutDown, true)) return;
    shuttingDown.Raise();
    Scheduler::CancelAll();
    _scene->Clear();
    Scheduler::CancelAll();
    MainThread::Clear();
}

void Runtime::Frame(float unscaledDeltaSeconds) {
    Time::BeginFrame(unscaledDeltaSeconds);
    beginFrame.Raise();
    MainThread::Drain();
    _scene->RunStarts();
    fixedSystems.Raise();
    _scene->RunUpdates();
    Scheduler::Tick();
    _scene->RunLateUpdates();
    lateSystems.Raise();
    renderSystems.Raise();
    _scene->FlushDestroyed();
    endFrame.Raise();
}

void Runtime::SetApplicationPaused(bool paused) {
    if (_paused == paused) return;
    _paused = paused;
    _scene->SendApplicationPause(paused);
}

}  // namespace Engine
