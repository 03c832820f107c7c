#pragma once
// The stand-in SDKs' own background thread. Real SDKs finish their operations on threads of their own;
// the stand-ins do the same here, so every caller meets its completions off the main thread.
#include <chrono>
#include <cstdint>
#include <functional>

namespace Sdk::Device {

class Worker {
public:
    // Runs `job` on the worker thread once `delayMs` of real time have passed (0: as soon as it can).
    static void Post(std::function<void()> job, std::int64_t delayMs = 0);
    // Blocks until every job posted so far, due or not, has run (tests).
    static void WaitIdle();
    // Drops every job that has not started and waits for the running one (tests, between cases).
    static void ResetForTests();
    static bool IsWorkerThread();
};

}  // namespace Sdk::Device
