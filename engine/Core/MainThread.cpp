/*
 * Holds one mutex-guarded list of actions that threads append to and a drain takes out as a batch.
 * The actions run without the lock held, so one of them can post again without a deadlock. Waiting
 * sleeps on the condition variable that posting signals.
 */
#include "engine/Core/MainThread.h"

#include "engine/Core/Log.h"

#include <condition_variable>

namespace Engine {
namespace {
struct Queue {
    std::mutex mutex;
    std::condition_variable posted;
    std::vector<std::function<void()>> pending;
    // The thread that first touches the queue counts as main until SetMainThread is called.
    std::thread::id mainId = std::this_thread::get_id();
};
Queue& TheQueue() {
    static Queue q;
    return q;
}
}  // namespace

void MainThread::Post(std::function<void()> action) {
    auto& q = TheQueue();
    {
        std::lock_guard lock(q.mutex);
        q.pending.push_back(std::move(action));
    }
    q.posted.notify_one();
}

int MainThread::Drain() {
    auto& q = TheQueue();
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(q.mutex);
        batch.swap(q.pending);
    }
    for (auto& action : batch) {
        try {
            action();
        } catch (...) {
            Log::Unhandled("main-thread post", std::current_exception());
        }
    }
    return static_cast<int>(batch.size());
}

bool MainThread::WaitForPost(std::chrono::steady_clock::time_point deadline) {
    auto& q = TheQueue();
    std::unique_lock lock(q.mutex);
    q.posted.wait_until(lock, deadline, [&] { return !q.pending.empty(); });
    // The clock is read again because work that keeps arriving would otherwise keep a draining
    // loop going past its deadline.
    return !q.pending.empty() && std::chrono::steady_clock::now() < deadline;
}

bool MainThread::IsMainThread() {
    return std::this_thread::get_id() == TheQueue().mainId;
}
void MainThread::SetMainThread() {
    TheQueue().mainId = std::this_thread::get_id();
}

void MainThread::Clear() {
    auto& q = TheQueue();
    std::lock_guard lock(q.mutex);
    q.pending.clear();
}

}  // namespace Engine
