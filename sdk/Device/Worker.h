#pragma once
// The stand-in SDKs' own background thread. Real SDKs finish their operations on threads of their own;
// the stand-ins do the same here, so every caller meets its completions off the main thread.
#include "engine/Core/Task.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <utility>

namespace Sdk::Device {

class Worker {
public:
    // Runs `job` on the worker thread once `delayMs` of real time have passed (0: as soon as it can).
    static void Post(std::function<void()> job, std::int64_t delayMs = 0);
    // Blocks until every job posted so far, due or not, has run (tests).
    static void WaitIdle();
    // Drops every job that has not started, waits for the running one and ends the thread; later
    // posts are dropped. Called before the process exits, so that no job runs on state that static
    // teardown has destroyed.
    static void Shutdown();
    // Drops every job that has not started and waits for the running one (tests, between cases); a
    // worker that was shut down starts again at the next post.
    static void ResetForTests();
    static bool IsWorkerThread();

    // An operation that `complete(source)` finishes on the worker after `delayMs`. The task is taken
    // before the job is posted, so its awaiter always resumes through the main-thread queue.
    template <typename T, typename F>
    static Engine::Task<T> Complete(std::int64_t delayMs, F complete) {
        Engine::CompletionSource<T> source;
        auto task = source.GetTask();
        Post([source, complete = std::move(complete)]() mutable { complete(source); }, delayMs);
        return task;
    }
};

}  // namespace Sdk::Device
