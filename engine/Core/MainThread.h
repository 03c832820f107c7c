#pragma once
// A queue that any thread may post to; the frame loop drains it once per frame on the main thread.
// What is posted during a drain runs at the next drain.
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
    static bool IsMainThread();
    // Marks the calling thread as the main one (the frame loop, tests).
    static void SetMainThread();
    static void Clear();
};

}  // namespace Engine
