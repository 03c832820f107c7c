/*
 * Runs posted jobs one at a time on a single lazily started thread. Post queues a job with an
 * absolute due time; Loop picks the earliest, releases the lock, runs it and signals idleness. One
 * mutex guards all the shared state, `_wake` tells the loop that something changed, and `_idle`
 * tells waiters that it has caught up. Reset switches from the real clock to the test clock, after
 * which jobs run only while WaitIdle releases them.
 */
#include "sdk/Device/Worker.h"

#include "engine/Core/Log.h"
#include "engine/Core/Time.h"

#include <condition_variable>
#include <exception>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

namespace Sdk::Device {
namespace {

using RealClock = std::chrono::steady_clock;

struct Job {
    std::int64_t dueMs;  // on the real clock, or on the test clock once run by hand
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
        // Joined without the lock, which Loop needs in order to finish. A job that stops the
        // worker from its own thread must not join itself.
        if (_thread.joinable() && _thread.get_id() != std::this_thread::get_id()) _thread.join();
    }

    void Post(std::function<void()> job, std::int64_t delayMs) {
        {
            std::lock_guard lock(_mutex);
            if (_stopping) return;  // the process is ending: nothing may run any more
            StartLocked();
            // The due time is absolute: at 1000 with a delay of 250 it is 1250. A negative delay
            // counts as 0.
            _jobs.push_back({NowLocked() + (delayMs < 0 ? 0 : delayMs), _next++, std::move(job)});
        }
        _wake.notify_all();
    }

    // Must not be called from a job, since `_running` stays true until that job returns and the
    // wait would not end.
    void WaitIdle() {
        std::unique_lock lock(_mutex);
        if (!_byHand) {
            _idle.wait(lock, [this] { return _jobs.empty() && !_running; });
            return;
        }
        // The test clock stands still while the caller waits, so what the released jobs post for
        // "now" is released too, and nothing later is.
        StartLocked();
        // With the test clock at 5000, a job due at 5000 runs, as does one it posts without delay;
        // a job due at 5200 stays queued.
        _releasedUntil = NowLocked();
        _wake.notify_all();
        _idle.wait(lock, [this] { return !_running && !HasReleasedLocked(); });
        _releasedUntil = NothingReleased;
    }

    void Reset() {
        std::unique_lock lock(_mutex);
        _jobs.clear();
        _idle.wait(lock, [this] { return !_running; });
        // The flag is cleared only once the old thread has been joined; otherwise its loop could
        // miss the stop and carry on.
        if (_stopping && !_thread.joinable()) _stopping = false;
        _byHand = true;
        _releasedUntil = NothingReleased;
    }

    bool IsWorker() {
        std::lock_guard lock(_mutex);
        return std::this_thread::get_id() == _thread.get_id();
    }

private:
    // Lower than any real due time, so nothing counts as released.
    static constexpr std::int64_t NothingReleased = std::numeric_limits<std::int64_t>::min();

    // The Locked suffix means that the caller already holds `_mutex`.
    std::int64_t NowLocked() const {
        if (_byHand) return Engine::Time::NowUtcMs();
        using namespace std::chrono;
        return duration_cast<milliseconds>(RealClock::now().time_since_epoch()).count();
    }

    void StartLocked() {
        if (!_thread.joinable()) _thread = std::thread([this] { Loop(); });
    }

    // The job to run next: the earliest due, the first posted among equals.
    std::vector<Job>::iterator NextLocked() {
        auto next = _jobs.begin();
        // Of (due 300, order 0), (200, 2) and (200, 1), the last is chosen. An empty queue gives
        // end(), so callers check for that before using the result.
        for (auto it = _jobs.begin(); it != _jobs.end(); ++it) {
            if (it->dueMs < next->dueMs || (it->dueMs == next->dueMs && it->order < next->order)) next = it;
        }
        return next;
    }

    bool HasReleasedLocked() { return !_jobs.empty() && NextLocked()->dueMs <= _releasedUntil; }

    void Loop() {
        std::unique_lock lock(_mutex);
        while (!_stopping) {
            if (_jobs.empty() || (_byHand && !HasReleasedLocked())) {
                _idle.notify_all();
                _wake.wait(lock);
                continue;
            }
            auto next = NextLocked();
            if (!_byHand) {
                if (const auto wait = next->dueMs - NowLocked(); wait > 0) {
                    // A post or a stop ends this wait early, and the loop then chooses again, as
                    // the new job may be due sooner.
                    _wake.wait_for(lock, std::chrono::milliseconds(wait));
                    continue;
                }
            }
            // Moved out before unlocking, because a Post from another thread or from the job
            // itself may reallocate the vector.
            auto run = std::move(next->run);
            _jobs.erase(next);
            // Set before unlocking, so that WaitIdle does not take the emptied queue for idleness.
            _running = true;
            lock.unlock();
            try {
                run();
            } catch (...) {
                // An exception leaving the thread function would terminate the process.
                Engine::Log::Unhandled("sdk worker", std::current_exception());
            }
            lock.lock();
            _running = false;
            _idle.notify_all();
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
    // Set by Reset and not cleared again.
    bool _byHand = false;
    std::int64_t _releasedUntil = NothingReleased;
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
