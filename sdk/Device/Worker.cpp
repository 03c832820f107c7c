#include "sdk/Device/Worker.h"

#include "engine/Core/Log.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace Sdk::Device {
namespace {

using Clock = std::chrono::steady_clock;

struct Job {
    Clock::time_point due;
    std::uint64_t order;
    std::function<void()> run;
};

class Thread {
public:
    ~Thread() { Stop(); }

    void Stop() {
        {
            std::lock_guard lock(_mutex);
            _stopping = true;
            _jobs.clear();
        }
        _wake.notify_all();
        if (_thread.joinable() && _thread.get_id() != std::this_thread::get_id()) _thread.join();
    }

    void Post(std::function<void()> job, std::int64_t delayMs) {
        {
            std::lock_guard lock(_mutex);
            if (_stopping) return;  // the process is ending: nothing may run any more
            if (!_thread.joinable()) _thread = std::thread([this] { Loop(); });
            _jobs.push_back({Clock::now() + std::chrono::milliseconds(delayMs < 0 ? 0 : delayMs), _next++,
                             std::move(job)});
        }
        _wake.notify_all();
    }

    void WaitIdle() {
        std::unique_lock lock(_mutex);
        _idle.wait(lock, [this] { return _jobs.empty() && !_running; });
    }

    void Reset() {
        std::unique_lock lock(_mutex);
        _jobs.clear();
        _idle.wait(lock, [this] { return !_running; });
        if (_stopping && !_thread.joinable()) _stopping = false;
    }

    bool IsWorker() const { return std::this_thread::get_id() == _thread.get_id(); }

private:
    void Loop() {
        std::unique_lock lock(_mutex);
        while (!_stopping) {
            if (_jobs.empty()) {
                _idle.notify_all();
                _wake.wait(lock);
                continue;
            }
            auto next = _jobs.begin();
            for (auto it = _jobs.begin(); it != _jobs.end(); ++it) {
                if (it->due < next->due || (it->due == next->due && it->order < next->order)) next = it;
            }
            if (const auto due = next->due; due > Clock::now()) {
                // A copy: Post may grow the vector while this thread waits.
                _wake.wait_until(lock, due);
                continue;
            }
            auto run = std::move(next->run);
            _jobs.erase(next);
            _running = true;
            lock.unlock();
            try {
                run();
            } catch (...) {
                Engine::Log::Unhandled("sdk worker", std::current_exception());
            }
            lock.lock();
            _running = false;
            if (_jobs.empty()) _idle.notify_all();
        }
        _running = false;
        _idle.notify_all();
    }

    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _idle;
    std::vector<Job> _jobs;
    std::uint64_t _next = 0;
    bool _running = false;
    bool _stopping = false;
    std::thread _thread;
};

Thread& TheThread() {
    static Thread thread;
    return thread;
}

}  // namespace

void Worker::Post(std::function<void()> job, std::int64_t delayMs) {
    TheThread().Post(std::move(job), delayMs);
}
void Worker::WaitIdle() {
    TheThread().WaitIdle();
}
void Worker::Shutdown() {
    TheThread().Stop();
}
void Worker::ResetForTests() {
    TheThread().Reset();
}
bool Worker::IsWorkerThread() {
    return TheThread().IsWorker();
}

}  // namespace Sdk::Device
