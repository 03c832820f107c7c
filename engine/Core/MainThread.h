#pragma once
// A queue that any thread may post to; the frame loop drains it once per frame on the main thread, and
// again whenever something arrives while the loop waits for its pace. What is posted during a drain
// runs at the next drain.
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Engine {

class MainThread {
public:
    static void Post(std::function<void()> action);
    // Runs everything posted before this call; each failure is logged. Answers how many ran.
    static int Drain();
    // Blocks until something is posted or `deadline` passes. True while something waits to be drained
    // and the deadline has not passed, so `while (WaitForPost(d)) Drain();` ends at `d`.
    static bool WaitForPost(std::chrono::steady_clock::time_point deadline);
    static bool IsMainThread();
    // Marks the calling thread as the main one (the frame loop, tests).
    static void SetMainThread();
    static void Clear();
};

}  // namespace Engine
