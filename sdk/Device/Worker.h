#pragma once
// The stand-in SDKs' own background thread. Real SDKs finish their operations on threads of their own;
// the stand-ins do the same here, so every caller meets its completions off the main thread.
//
// Tests run it by hand: after ResetForTests a job falls due `delayMs` after Engine::Time's clock (the
// test world's fake clock) and runs, still on the worker thread, only inside WaitIdle. A test that
// calls WaitIdle before each frame therefore sees every completion on the frame whose clock reaches
// it, however busy the machine is.
#include "engine/Core/Task.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <utility>

namespace Sdk::Device {

class Worker {
public:
    // Runs `job` on the worker thread once `delayMs` have passed (0: as soon as it can): real time in
    // the game, the test clock in tests.
    static void Post(std::function<void()> job, std::int64_t delayMs = 0);
    // Blocks until the worker is idle. In the game: every job posted so far, due or not, has run. In
    // tests: every job due by the test clock has run, including those they posted that are due too.
    static void WaitIdle();
    // Drops every job that has not started, waits for the running one and ends the thread; later
    // posts are dropped. Called before the process exits, so that no job runs on state that static
    // teardown has destroyed.
    static void Shutdown();
    // Drops every job that has not started, waits for the running one, and from then on runs the
    // worker on the test clock (tests, between cases); a worker that was shut down starts again at the
    // next post.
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
