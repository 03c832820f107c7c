/*
 * Drives coroutine waits from a queue that is worked through once per tick. Each wait function
 * builds a shared WaitEntry; WaitAwaiter either completes it at once or stores the coroutine
 * handle in it and queues it. Scheduler::Tick later gives due entries an outcome and resumes them,
 * and await_resume turns that outcome into a return or an exception inside the coroutine. External
 * waits are completed through ResumeExternalWaiters on the main thread. The finished flag is
 * shared by these paths, so the first to reach an entry is the one that resumes it.
 */
#include "engine/Core/Task.h"

#include "engine/Core/Log.h"
#include "engine/Core/MainThread.h"
#include "engine/Core/Time.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace detail {

void LogUnobservedTaskError(std::exception_ptr error) {
    if (!IsCancellation(error)) Log::Unhandled("task", error);
}

// An exception_ptr can only be examined by rethrowing it; a null one gives false.
bool IsCancellation(std::exception_ptr error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const OperationCanceled&) {
        return true;
    } catch (...) {
    }
    return false;
}

// MakeEntry copies this token into each wait, and WaitEntry::Resume opens a scope with that copy
// around the resumed coroutine.
CancellationToken& AmbientToken() {
    thread_local CancellationToken token;
    return token;
}

void WaitEntry::Resume() {
    if (!handle) return;
    // Emptied before resuming, because the coroutine may run on to its end meanwhile; a second
    // Resume then finds no handle and does nothing.
    auto h = std::exchange(handle, {});
    AmbientTokenScope scope(routine);
    h.resume();
}

void WaitEntry::Rethrow() const {
    switch (outcome) {
        case Outcome::Ok:
            return;
        case Outcome::Canceled:
            throw OperationCanceled();
        case Outcome::TimedOut:
            throw TimeoutError();
        case Outcome::Failed:
            std::rethrow_exception(error);
    }
}

// True lets the coroutine go on without suspending. A condition is tested before its deadline, so
// even a timeout of 0 gives it one chance to succeed.
bool WaitAwaiter::await_ready() const {
    if (_entry->IsCanceled()) {
        _entry->outcome = WaitEntry::Outcome::Canceled;
        return true;
    }
    if (_entry->kind == WaitEntry::Kind::Condition) {
        try {
            if (_entry->condition()) return true;
        } catch (...) {
            _entry->outcome = WaitEntry::Outcome::Failed;
            _entry->error = std::current_exception();
            return true;
        }
        if (Time::timeAsDouble() >= _entry->timeoutAt) {
            _entry->outcome = WaitEntry::Outcome::TimedOut;
            return true;
        }
    }
    return _entry->finished;
}

void WaitAwaiter::await_suspend(std::coroutine_handle<> h) {
    _entry->handle = h;
    Scheduler::Enqueue(_entry);
}

void WaitAwaiter::await_resume() const {
    _entry->Rethrow();
}

void ResumeExternalWaiters(std::vector<std::shared_ptr<WaitEntry>> waiters) {
    auto resume = [waiters = std::move(waiters)] {
        for (const auto& w : waiters) {
            // Skips a wait that a tick or CancelAll has already finished.
            if (std::exchange(w->finished, true)) continue;
            // A wait cancelled before its completion arrived unwinds instead of going on.
            if (w->IsCanceled()) w->outcome = WaitEntry::Outcome::Canceled;
            w->Resume();
        }
    };
    if (MainThread::IsMainThread())
        resume();
    else
        MainThread::Post(std::move(resume));
}

}  // namespace detail

namespace {

struct SchedulerState {
    std::vector<std::shared_ptr<detail::WaitEntry>> entries;
    std::vector<std::shared_ptr<detail::WaitEntry>> spare;  // the last tick's snapshot, for its capacity
    std::uint64_t tick = 1;
};
SchedulerState& State() {
    static SchedulerState s;
    return s;
}

std::shared_ptr<detail::WaitEntry> MakeEntry(detail::WaitEntry::Kind kind, CancellationToken token) {
    auto e = std::make_shared<detail::WaitEntry>();
    e->kind = kind;
    e->token = std::move(token);
    e->routine = detail::AmbientToken();
    return e;
}

bool IsDue(const detail::WaitEntry& e) {
    using K = detail::WaitEntry::Kind;
    switch (e.kind) {
        case K::NextFrame:
            return true;
        case K::ScaledUntil:
            return Time::timeAsDouble() >= e.until;
        case K::UnscaledUntil:
            return Time::unscaledTimeAsDouble() >= e.until;
        case K::Condition:
            return false;  // evaluated by the caller
        case K::External:
            return false;  // completed by its source
    }
    return false;
}

}  // namespace

void Scheduler::Enqueue(std::shared_ptr<detail::WaitEntry> entry) {
    entry->queuedAtTick = State().tick;
    State().entries.push_back(std::move(entry));
}

std::uint64_t Scheduler::CurrentTick() {
    return State().tick;
}

std::size_t Scheduler::PendingCount() {
    return std::count_if(State().entries.begin(), State().entries.end(),
                         [](const auto& e) { return !e->finished; });
}

void Scheduler::Tick() {
    auto& s = State();
    // The counter moves on first: while tick 5 runs, new waits are stamped 6, whereas those queued
    // before it carry 5 or less and may run now.
    const std::uint64_t thisTick = s.tick++;
    // Waits queued during this tick (by the coroutines it resumes) wait for the next one.
    auto snapshot = std::move(s.spare);
    // Copying the shared pointers keeps the entries alive and the loop valid while resumed
    // coroutines add to s.entries.
    snapshot.assign(s.entries.begin(), s.entries.end());
    for (auto& e : snapshot) {
        if (e->finished || e->queuedAtTick > thisTick) continue;
        using K = detail::WaitEntry::Kind;
        using O = detail::WaitEntry::Outcome;
        if (e->IsCanceled()) {
            e->outcome = O::Canceled;
        } else if (e->kind == K::Condition) {
            try {
                if (!e->condition()) {
                    // Reached only when the condition is false, so one that comes true on the tick
                    // of its deadline still succeeds.
                    if (Time::timeAsDouble() < e->timeoutAt) continue;
                    e->outcome = O::TimedOut;
                }
            } catch (...) {
                e->outcome = O::Failed;
                e->error = std::current_exception();
            }
        } else if (!IsDue(*e)) {
            continue;
        }
        // Marked before resuming, so that a CancelAll called from the coroutine passes over this
        // entry.
        e->finished = true;
        e->Resume();
    }
    snapshot.clear();
    s.spare = std::move(snapshot);
    // Also drops external waits that their source finished between ticks.
    std::erase_if(s.entries, [](const auto& e) { return e->finished; });
}

void Scheduler::CancelAll() {
    auto& s = State();
    // A flow that catches the cancellation and waits again is cancelled again, a few times at most.
    for (int round = 0; round < 8 && !s.entries.empty(); ++round) {
        // The list is emptied first, so waits queued by the unwinding coroutines collect in a
        // fresh list for the next round.
        auto snapshot = std::exchange(s.entries, {});
        for (auto& e : snapshot) {
            if (std::exchange(e->finished, true)) continue;
            e->outcome = detail::WaitEntry::Outcome::Canceled;
            e->Resume();
        }
    }
    // Whatever still waits after 8 rounds has its coroutine destroyed instead of resumed.
    for (auto& e : s.entries) {
        if (e->handle) std::exchange(e->handle, {}).destroy();
    }
    s.entries.clear();
}

detail::WaitAwaiter NextFrame(CancellationToken token) {
    return detail::WaitAwaiter(MakeEntry(detail::WaitEntry::Kind::NextFrame, std::move(token)));
}

detail::WaitAwaiter Delay(double seconds, CancellationToken token) {
    auto e = MakeEntry(detail::WaitEntry::Kind::ScaledUntil, std::move(token));
    e->until = Time::timeAsDouble() + seconds;
    // Written as a negation so that NaN, like zero or less, counts as no delay; await_ready then
    // returns true unless the wait is cancelled.
    if (!(seconds > 0.0)) e->finished = true;
    return detail::WaitAwaiter(std::move(e));
}

detail::WaitAwaiter DelayUnscaled(double seconds, CancellationToken token) {
    auto e = MakeEntry(detail::WaitEntry::Kind::UnscaledUntil, std::move(token));
    e->until = Time::unscaledTimeAsDouble() + seconds;
    if (!(seconds > 0.0)) e->finished = true;
    return detail::WaitAwaiter(std::move(e));
}

detail::WaitAwaiter WaitUntil(std::function<bool()> condition, double timeoutSeconds,
                              CancellationToken token) {
    auto e = MakeEntry(detail::WaitEntry::Kind::Condition, std::move(token));
    e->condition = std::move(condition);
    // An infinite or NaN timeout leaves timeoutAt at its default; a negative one counts as 0.
    if (std::isfinite(timeoutSeconds)) e->timeoutAt = Time::timeAsDouble() + std::max(0.0, timeoutSeconds);
    return detail::WaitAwaiter(std::move(e));
}

Task<> CompletedTask() {
    co_return;
}

// Awaits every task even after a failure, then rethrows the first error in list order, which need
// not be the earliest in time.
Task<> WhenAll(std::vector<Task<>> tasks) {
    std::exception_ptr first;
    for (auto& t : tasks) {
        try {
            co_await t;
        } catch (...) {
            if (!first) first = std::current_exception();
        }
    }
    if (first) std::rethrow_exception(first);
}

}  // namespace Engine
