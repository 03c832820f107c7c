#pragma once
// Coroutine tasks for game flows.
//
// - Task<T> starts eagerly: calling a coroutine runs it to its first real wait. Awaiting a task that has
//   already finished does not suspend.
// - Waits (NextFrame, Delay, DelayUnscaled, WaitUntil, a CompletionSource) resume on the main thread in
//   frame's routines step, after Update (Runtime.h).
// - Cancellation is cooperative: a wait whose token is cancelled resumes by throwing OperationCanceled,
//   which unwinds the whole chain of awaiting tasks. A wait ends when the routine it runs in stops or when
//   the token given to it is cancelled.
// - A failed task whose error nobody observed (awaited or read) logs it as unhandled when it is
//   released; Forget() drops a task on purpose. Cancellation is never logged.
// - Component routines are the one way a component runs a flow of its own: a static member whose first
//   parameter is a handle of the component, started with Component::StartRoutine:
//       static Task<> Blink(Handle<Lamp> self, float period);   // declared in Lamp
//       StartRoutine(&Lamp::Blink, 0.5f);                        // in a Lamp method
//   Its waits end with the component (destroyed, or its object deactivated), so `self` is live after
//   each of them; after awaiting another flow's task, test `self` before using it.
// - A coroutine lambda with [&] captures dangles once it suspends: pass state as parameters.
// - GCC 12 miscompiles a capturing lambda temporary inside a co_await expression, and a co_await inside
//   `||`: name the awaitable in a local first, then await it.
#include "engine/Core/Assert.h"

#include <atomic>
#include <coroutine>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace Engine {

class OperationCanceled : public std::runtime_error {
public:
    OperationCanceled() : std::runtime_error("The operation was canceled.") {}
};

class TimeoutError : public std::runtime_error {
public:
    TimeoutError() : std::runtime_error("The operation has timed out.") {}
};

namespace detail {
// Cancelled by its own source or with any source above it (a routine with its component).
struct CancellationState {
    std::atomic<bool> canceled{false};
    std::shared_ptr<const CancellationState> parent;
    bool IsCanceled() const {
        for (const CancellationState* s = this; s; s = s->parent.get()) {
            if (s->canceled.load(std::memory_order_acquire)) return true;
        }
        return false;
    }
};
}  // namespace detail

class CancellationToken {
public:
    CancellationToken() = default;
    bool IsCancellationRequested() const { return _state && _state->IsCanceled(); }
    bool CanBeCanceled() const { return static_cast<bool>(_state); }
    void ThrowIfCancellationRequested() const {
        if (IsCancellationRequested()) throw OperationCanceled();
    }

private:
    friend class CancellationSource;
    explicit CancellationToken(std::shared_ptr<detail::CancellationState> s) : _state(std::move(s)) {}
    std::shared_ptr<detail::CancellationState> _state;
};

class CancellationSource {
public:
    CancellationSource() : _state(std::make_shared<detail::CancellationState>()) {}
    // Also cancelled when `parent` is.
    explicit CancellationSource(const CancellationToken& parent) : CancellationSource() {
        _state->parent = parent._state;
    }
    CancellationToken Token() const { return CancellationToken(_state); }
    void Cancel() { _state->canceled.store(true, std::memory_order_release); }
    bool IsCancellationRequested() const { return _state->IsCanceled(); }

private:
    std::shared_ptr<detail::CancellationState> _state;
};

namespace detail {

void LogUnobservedTaskError(std::exception_ptr error);
bool IsCancellation(std::exception_ptr error);

// The token that waits started now will carry: the running routine's.
CancellationToken& AmbientToken();

class AmbientTokenScope {
public:
    explicit AmbientTokenScope(CancellationToken token)
        : _previous(std::exchange(AmbientToken(), std::move(token))) {}
    ~AmbientTokenScope() { AmbientToken() = std::move(_previous); }

private:
    CancellationToken _previous;
};

template <typename T>
struct TaskResult {
    std::optional<T> value;
    void Set(T v) { value.emplace(std::move(v)); }
    T Take() { return std::move(*value); }
};
template <>
struct TaskResult<void> {
    void Take() {}
};

template <typename T>
struct TaskState {
    TaskResult<T> result;
    std::exception_ptr error;
    bool done = false;
    bool observed = false;
    std::coroutine_handle<> continuation;

    ~TaskState() {
        if (error && !observed) LogUnobservedTaskError(error);
    }
};

// One suspended coroutine waiting in the scheduler.
struct WaitEntry {
    enum class Kind { NextFrame, ScaledUntil, UnscaledUntil, Condition, External };
    Kind kind = Kind::NextFrame;
    std::coroutine_handle<> handle;
    CancellationToken token;    // given to the wait, if any
    CancellationToken routine;  // the routine it runs in: also cancels, and is the ambient one on resume
    double until = 0.0;         // Scaled/UnscaledUntil
    std::function<bool()> condition;                             // Condition
    double timeoutAt = std::numeric_limits<double>::infinity();  // scaled time
    std::uint64_t queuedAtTick = 0;
    bool finished = false;  // resumed or about to be: never twice
    enum class Outcome { Ok, Canceled, TimedOut, Failed } outcome = Outcome::Ok;
    std::exception_ptr error;

    bool IsCanceled() const { return token.IsCancellationRequested() || routine.IsCancellationRequested(); }
    void Resume();
    void Rethrow() const;
};

}  // namespace detail

// While alive, waits started on this thread carry `token` instead of the running routine's: a flow that
// must outlive its caller starts under an empty token, a group of flows under their own.
using FlowScope = detail::AmbientTokenScope;

// Drives every suspended wait. The frame loop calls Tick once per frame.
class Scheduler {
public:
    static void Enqueue(std::shared_ptr<detail::WaitEntry> entry);
    // Resumes the waits queued before this call whose condition holds.
    static void Tick();
    // Cancels every wait (their tasks unwind with OperationCanceled); used at teardown.
    static void CancelAll();
    static std::size_t PendingCount();
    static std::uint64_t CurrentTick();
};

template <typename T = void>
class [[nodiscard]] Task {
public:
    struct promise_type;
    using State = detail::TaskState<T>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        template <typename P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
            auto state = h.promise().state;  // outlives the frame
            state->done = true;
            auto continuation = std::exchange(state->continuation, {});
            h.destroy();
            return continuation ? continuation : std::noop_coroutine();
        }
        void await_resume() const noexcept {}
    };

    struct PromiseBase {
        std::shared_ptr<State> state = std::make_shared<State>();
        std::suspend_never initial_suspend() const noexcept { return {}; }
        FinalAwaiter final_suspend() const noexcept { return {}; }
        void unhandled_exception() { state->error = std::current_exception(); }
    };
    struct ValuePromise : PromiseBase {
        template <typename U>
        void return_value(U&& v) {
            this->state->result.Set(std::forward<U>(v));
        }
    };
    struct VoidPromise : PromiseBase {
        void return_void() {}
    };
    struct promise_type : std::conditional_t<std::is_void_v<T>, VoidPromise, ValuePromise> {
        Task get_return_object() { return Task(this->state); }
    };

    Task() = default;
    Task(Task&&) noexcept = default;
    Task& operator=(Task&&) noexcept = default;

    bool IsValid() const { return static_cast<bool>(_state); }
    bool IsCompleted() const { return _state && _state->done; }
    bool IsFaulted() const {
        return IsCompleted() && _state->error && !detail::IsCancellation(_state->error);
    }
    bool IsCanceled() const {
        return IsCompleted() && _state->error && detail::IsCancellation(_state->error);
    }
    bool IsCompletedSuccessfully() const { return IsCompleted() && !_state->error; }

    // The result of a finished task (rethrows its error). Throws std::logic_error while it still runs.
    decltype(auto) Result() {
        if (!IsCompleted()) throw std::logic_error("Task has not completed");
        _state->observed = true;
        if (_state->error) std::rethrow_exception(_state->error);
        if constexpr (!std::is_void_v<T>) return _state->result.Take();
    }

    // Lets the task run on untracked; its failure, if any, is logged as unhandled.
    void Forget() { _state.reset(); }

    // Awaiting. One coroutine at a time may await a task: a second awaiter breaks a contract and fails
    // with ContractViolation, the first one still resumes.
    bool await_ready() const noexcept { return !_state || _state->done; }
    bool await_suspend(std::coroutine_handle<> h) const {
        if (!Assert(!_state->continuation, "a task was awaited by a second coroutine")) return false;
        _state->continuation = h;
        return true;
    }
    T await_resume() {
        if (!_state) throw std::logic_error("Awaiting an empty task");
        if (!_state->done) throw ContractViolation("a task was awaited by a second coroutine");
        _state->observed = true;
        if (_state->error) std::rethrow_exception(_state->error);
        if constexpr (!std::is_void_v<T>) return _state->result.Take();
    }

private:
    explicit Task(std::shared_ptr<State> s) : _state(std::move(s)) {}
    std::shared_ptr<State> _state;
};

namespace detail {
// Awaiter over a scheduler entry.
class WaitAwaiter {
public:
    explicit WaitAwaiter(std::shared_ptr<WaitEntry> entry) : _entry(std::move(entry)) {}
    bool await_ready() const;
    void await_suspend(std::coroutine_handle<> h);
    void await_resume() const;

private:
    std::shared_ptr<WaitEntry> _entry;
    bool _readyNow = false;
};
}  // namespace detail

// Resumes on the next frame.
detail::WaitAwaiter NextFrame(CancellationToken token = {});
// Resumes once `seconds` of scaled game time have passed (held while the time scale is 0).
detail::WaitAwaiter Delay(double seconds, CancellationToken token = {});
// Resumes once `seconds` of real time have passed.
detail::WaitAwaiter DelayUnscaled(double seconds, CancellationToken token = {});
// Checks `condition` now, then once per frame; fails with TimeoutError after `timeoutSeconds` of scaled
// time (infinite by default; 0 fails at once when the condition does not hold yet).
detail::WaitAwaiter WaitUntil(std::function<bool()> condition,
                              double timeoutSeconds = std::numeric_limits<double>::infinity(),
                              CancellationToken token = {});

// A task completed by hand. Completing from another thread resumes the waiters on the main thread at
// the next drain. Only the first completion counts.
template <typename T = void>
class CompletionSource {
    struct Shared {
        std::mutex mutex;
        std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
        std::exception_ptr error;
        bool completed = false;
        std::vector<std::shared_ptr<detail::WaitEntry>> waiters;
    };

public:
    CompletionSource() : _shared(std::make_shared<Shared>()) {}

    template <typename... U>
    bool SetResult(U&&... v) {
        return Complete([&](Shared& s) {
            if constexpr (std::is_void_v<T>)
                s.value.emplace(true);
            else
                s.value.emplace(std::forward<U>(v)...);
        });
    }
    bool SetException(std::exception_ptr e) {
        return Complete([&](Shared& s) { s.error = e; });
    }
    bool SetCanceled() { return SetException(std::make_exception_ptr(OperationCanceled())); }
    bool IsCompleted() const {
        std::lock_guard lock(_shared->mutex);
        return _shared->completed;
    }

    // A task that finishes when this source is completed (or when `token` or the running routine is
    // cancelled).
    Task<T> GetTask(CancellationToken token = {}) const { return Await(_shared, token); }

private:
    template <typename F>
    bool Complete(F&& fill) {
        std::vector<std::shared_ptr<detail::WaitEntry>> waiters;
        {
            std::lock_guard lock(_shared->mutex);
            if (_shared->completed) return false;
            fill(*_shared);
            _shared->completed = true;
            waiters.swap(_shared->waiters);
        }
        ResumeWaiters(std::move(waiters));
        return true;
    }
    static void ResumeWaiters(std::vector<std::shared_ptr<detail::WaitEntry>> waiters);

    static Task<T> Await(std::shared_ptr<Shared> shared, CancellationToken token) {
        bool done;
        {
            std::lock_guard lock(shared->mutex);
            done = shared->completed;
        }
        if (!done) {
            auto entry = std::make_shared<detail::WaitEntry>();
            entry->kind = detail::WaitEntry::Kind::External;
            entry->token = token;
            entry->routine = detail::AmbientToken();
            bool registered = false;
            {
                std::lock_guard lock(shared->mutex);
                if (!shared->completed) {
                    shared->waiters.push_back(entry);
                    registered = true;
                }
            }
            if (registered) co_await detail::WaitAwaiter(entry);
        }
        if (shared->error) std::rethrow_exception(shared->error);
        if constexpr (!std::is_void_v<T>) co_return *shared->value;
    }

    std::shared_ptr<Shared> _shared;
};

namespace detail {
void ResumeExternalWaiters(std::vector<std::shared_ptr<WaitEntry>> waiters);
}
template <typename T>
void CompletionSource<T>::ResumeWaiters(std::vector<std::shared_ptr<detail::WaitEntry>> waiters) {
    detail::ResumeExternalWaiters(std::move(waiters));
}

// A task already finished with `value`.
template <typename T>
Task<T> FromResult(T value) {
    co_return value;
}
Task<> CompletedTask();

// Runs `tasks` to the end and answers when all have finished (errors propagate after all are done).
Task<> WhenAll(std::vector<Task<>> tasks);

}  // namespace Engine
