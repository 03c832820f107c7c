/*
 * Checks coroutine tasks and the ways they are resumed: by the frame, by a clock, by a completion
 * source and by work posted to the main thread. Calling a task function runs it at once up to its
 * first real wait; after that `world.Step` or `StepSeconds` moves it on. Other threads never
 * resume a flow themselves, as their completions are queued until the main thread drains. The
 * later tests start routines on a component and check that stopping, deactivation and destruction
 * end them.
 */
#include "engine/Core/MainThread.h"
#include "engine/Core/Scene.h"
#include "engine/Core/Task.h"
#include "engine/Core/Time.h"
#include "support/TestWorld.h"

#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

using namespace Engine;
using ::testing::ElementsAre;

namespace {

class TaskTest : public Testing::WorldTest {};

Task<int> Answer() {
    co_return 42;
}

// `frames` is written only if the wait succeeds; after a timeout the exception leaves the
// coroutine first and the caller's value stays.
Task<> WaitFlag(const bool* flag, double timeout, int* frames) {
    const auto start = Time::frameCount();
    co_await WaitUntil([flag] { return *flag; }, timeout);
    *frames = static_cast<int>(Time::frameCount() - start);
}

TEST_F(TaskTest, CompletedTaskNeedsNoFrame) {
    auto t = Answer();
    // The body has no wait in it, so the call has already finished it and the result is ready
    // without a step.
    ASSERT_TRUE(t.IsCompleted());
    EXPECT_EQ(t.Result(), 42);
}

TEST_F(TaskTest, WaitUntilAlreadyTrueCompletesWithoutAFrame) {
    const bool flag = true;
    int frames = -1;
    auto t = WaitFlag(&flag, 10.0, &frames);
    EXPECT_TRUE(t.IsCompletedSuccessfully());
    EXPECT_EQ(frames, 0);
}

TEST_F(TaskTest, WaitUntilChecksOncePerFrame) {
    bool flag = false;
    int frames = -1;
    auto t = WaitFlag(&flag, std::numeric_limits<double>::infinity(), &frames);
    world.Step(3);
    EXPECT_FALSE(t.IsCompleted());
    flag = true;
    world.Step();
    EXPECT_TRUE(t.IsCompletedSuccessfully());
    // Three frames see the flag unset and the fourth sees it set, which makes 4.
    EXPECT_EQ(frames, 4);
}

TEST_F(TaskTest, FiniteTimeoutDoesNotRunOutWhileTimeIsFrozen) {
    bool flag = false;
    int frames = -1;
    Time::SetTimeScale(0.0f);
    auto t = WaitFlag(&flag, 0.5, &frames);
    // Five seconds is ten times the timeout, but at time scale 0 none of it counts towards the
    // wait.
    world.StepSeconds(5.0);
    EXPECT_FALSE(t.IsCompleted());
    Time::SetTimeScale(1.0f);
    // Time now runs again, and one second is enough to pass the 0.5 second limit.
    world.StepSeconds(1.0);
    EXPECT_TRUE(t.IsFaulted());
    EXPECT_THROW(t.Result(), TimeoutError);
}

TEST_F(TaskTest, ZeroTimeoutFailsAtOnce) {
    bool flag = false;
    int frames = -1;
    auto t = WaitFlag(&flag, 0.0, &frames);
    EXPECT_TRUE(t.IsFaulted());
    EXPECT_THROW(t.Result(), TimeoutError);
}

Task<> Sleep(double seconds, bool scaled, bool* done) {
    if (scaled)
        co_await Delay(seconds);
    else
        co_await DelayUnscaled(seconds);
    *done = true;
}

TEST_F(TaskTest, DelaysCountTheirOwnClock) {
    struct Case {
        bool scaled;
        float timeScale;
        bool doneAfterOneSecond;
    };
    // The delay is 0.5 and one unscaled second passes. At scale 0.25 this is just 0.25 scaled
    // seconds, so the scaled delay is still pending, while the unscaled one ends even at scale 0.
    for (const Case c : {Case{true, 1.0f, true}, Case{true, 0.0f, false}, Case{true, 0.25f, false},
                         Case{false, 0.0f, true}}) {
        Time::SetTimeScale(c.timeScale);
        bool done = false;
        auto t = Sleep(0.5, c.scaled, &done);
        world.StepSeconds(1.0);
        EXPECT_EQ(done, c.doneAfterOneSecond) << "scaled=" << c.scaled << " scale=" << c.timeScale;
    }
}

Task<> Chain(std::vector<std::string>* log) {
    log->push_back("a");
    co_await NextFrame();
    log->push_back("b");
    co_await NextFrame();
    log->push_back("c");
}

TEST_F(TaskTest, NextFrameResumesOncePerFrame) {
    std::vector<std::string> log;
    auto t = Chain(&log);
    EXPECT_THAT(log, ElementsAre("a"));
    world.Step();
    EXPECT_THAT(log, ElementsAre("a", "b"));
    world.Step();
    EXPECT_TRUE(t.IsCompletedSuccessfully());
}

Task<> Boom() {
    // Puts the failure into a later frame, after `Forget` has let go of the task, so no caller is
    // there to receive the exception.
    co_await NextFrame();
    throw std::runtime_error("flow failed");
}

TEST_F(TaskTest, ForgottenFailureIsLoggedNotFatal) {
    Boom().Forget();
    world.Step();
    EXPECT_EQ(world.log().CountContaining(LogLevel::Unhandled, "flow failed"), 1);
}

Task<int> Outer(CompletionSource<int>* source) {
    const int v = co_await source->GetTask();
    co_return v + 1;
}

TEST_F(TaskTest, CompletionFromAnotherThreadResumesOnTheMainThreadAtTheNextDrain) {
    CompletionSource<int> source;
    std::thread::id resumedOn;
    // The pointers are parameters because a coroutine keeps copies of its parameters in its frame,
    // whereas captures live in the lambda object and would have to outlive the flow.
    auto flow = [](CompletionSource<int>* s, std::thread::id* where) -> Task<> {
        co_await s->GetTask();
        *where = std::this_thread::get_id();
    };
    auto t = flow(&source, &resumedOn);
    std::thread worker([&] { source.SetResult(7); });
    // Joined before the check, so the result is certainly set and the flow is held back only by
    // the missing drain.
    worker.join();
    EXPECT_FALSE(t.IsCompleted()) << "nothing runs until the main thread drains";
    world.Step();
    EXPECT_TRUE(t.IsCompletedSuccessfully());
    EXPECT_EQ(resumedOn, std::this_thread::get_id());
    EXPECT_FALSE(source.SetResult(8)) << "only the first completion counts";
}

TEST_F(TaskTest, ACompletionArrivingAfterCancellationUnwindsTheWaiter) {
    CompletionSource<int> source;
    CancellationSource cancel;
    bool wentOn = false;
    auto flow = [](CompletionSource<int>* s, CancellationToken token, bool* after) -> Task<> {
        co_await s->GetTask(token);
        *after = true;
    };
    auto t = flow(&source, cancel.Token(), &wentOn);
    // Cancelled before the result arrives, so when the step runs both are waiting to be noticed;
    // cancellation has to win.
    cancel.Cancel();
    std::thread worker([&] { source.SetResult(7); });  // posted; drained before the waits are ticked
    worker.join();
    world.Step();
    EXPECT_TRUE(t.IsCanceled());
    EXPECT_FALSE(wentOn);
}

TEST_F(TaskTest, CompletionSourceValueFlowsThroughAwaitingTasks) {
    CompletionSource<int> source;
    auto t = Outer(&source);
    // Completed on the main thread, so the waiting flow resumes without a step: 41 goes in and
    // `Outer` returns 42.
    source.SetResult(41);
    EXPECT_EQ(t.Result(), 42);
    CompletionSource<int> late;
    late.SetResult(1);
    EXPECT_EQ(Outer(&late).Result(), 2) << "a completed source does not suspend";
}

TEST_F(TaskTest, PostDuringADrainRunsOnTheNextFrame) {
    std::vector<int> order;
    MainThread::Post([&] {
        order.push_back(1);
        // Work posted by running work is kept for the next drain; otherwise something that always
        // posts itself again could hold up a frame for ever.
        MainThread::Post([&] { order.push_back(2); });
    });
    world.Step();
    EXPECT_THAT(order, ElementsAre(1));
    world.Step();
    EXPECT_THAT(order, ElementsAre(1, 2));
}

TEST_F(TaskTest, PostFromAnotherThreadRunsOnTheMainThreadAtTheNextDrain) {
    std::vector<std::thread::id> ranOn;
    // The thread id is taken inside the posted function, so it names the thread that ran it, not
    // the one that posted it.
    std::thread worker(
        [&ranOn] { MainThread::Post([&ranOn] { ranOn.push_back(std::this_thread::get_id()); }); });
    worker.join();
    EXPECT_TRUE(ranOn.empty()) << "nothing runs on the posting thread";
    world.Step();
    ASSERT_EQ(ranOn.size(), 1u);
    EXPECT_EQ(ranOn[0], std::this_thread::get_id());
}

// The frame loop drains what arrives while it waits for its pace: a post wakes the wait at once, and
// the wait ends at its deadline whatever is still queued.
TEST_F(TaskTest, WaitForPostWakesOnAPostAndEndsAtItsDeadline) {
    using Clock = std::chrono::steady_clock;
    const auto soon = Clock::now() + std::chrono::milliseconds(20);
    EXPECT_FALSE(MainThread::WaitForPost(soon)) << "nothing was posted";
    EXPECT_GE(Clock::now(), soon) << "an empty queue waits out the deadline";

    // A chain in which each step posts the next, as awaits resuming one another do, runs to its end
    // within one wait. Its first step comes from another thread a moment after the wait has begun: a
    // post that did not wake the wait would leave the chain unstarted until the far deadline.
    int steps = 0;
    // Captures itself by reference in order to post itself again, so it must stay alive until the
    // chain has ended and the worker is joined.
    std::function<void()> step = [&] {
        // Runs on the main thread in `Drain`, as does the reading of `steps` in the loop below, so
        // the counter needs no atomic.
        if (++steps < 3) MainThread::Post(step);
    };
    std::atomic<bool> waiting = false;
    std::thread worker([&] {
        while (!waiting) std::this_thread::yield();
        // The flag is set just before the main thread enters its wait; this pause gives it time to
        // get there, so that the post has a sleeping wait to wake.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        MainThread::Post(step);
    });
    const auto far = Clock::now() + std::chrono::seconds(30);
    waiting = true;
    while (steps < 3 && MainThread::WaitForPost(far)) MainThread::Drain();
    worker.join();
    EXPECT_EQ(steps, 3);

    MainThread::Post([] {});
    EXPECT_FALSE(MainThread::WaitForPost(Clock::now() - std::chrono::milliseconds(1)))
        << "a passed deadline ends the wait even with something queued";
    // The post is still in the queue: the wait that had run out neither ran it nor dropped it.
    EXPECT_EQ(MainThread::Drain(), 1);
}

TEST_F(TaskTest, CancelledWaitUnwindsWithoutALog) {
    CancellationSource cancel;
    bool after = false;
    auto flow = [](CancellationToken token, bool* after) -> Task<> {
        co_await Delay(100.0, token);
        *after = true;
    };
    auto t = flow(cancel.Token(), &after);
    cancel.Cancel();
    world.Step();
    EXPECT_TRUE(t.IsCanceled());
    EXPECT_FALSE(after);
    // Lets go of the task before the log is read, so that a report made when a task is dropped
    // would be counted too.
    t = {};
    EXPECT_EQ(world.log().Count(LogLevel::Unhandled), 0);
}

// --- Component routines and invokes ---

struct Worker : Component {
    int ticks = 0;
    int invoked = 0;
    RoutineHandle routine;
    void Ping() { ++invoked; }

    static Task<> Count(Handle<Worker> self) {
        for (;;) {
            ++self->ticks;
            co_await NextFrame();
        }
    }
    // The first wait is given its own token. The second has none and must fall back on the
    // routine's, so that stopping the routine still reaches it.
    static Task<> OwnTokenThenPlain(Handle<Worker> self, CancellationToken own) {
        co_await Delay(0.1, own);
        ++self->ticks;
        co_await Delay(0.1);  // still the routine's wait
        ++self->ticks;
    }
    static Task<> StopsItself(Handle<Worker> self) {
        ++self->ticks;
        co_await NextFrame();
        // Stopping from inside does not cut the code off here; the routine ends at its next wait.
        self->routine.Stop();
        co_await NextFrame();
        ++self->ticks;  // never reached
    }
    static Task<> Once(Handle<Worker> self) {
        co_await NextFrame();
        ++self->ticks;
    }
    // Knows nothing of the component, so after `Spawn` has returned only the inherited token can
    // stop it.
    static Task<> Counting(int* counter) {
        for (;;) {
            ++*counter;
            co_await NextFrame();
        }
    }
    static Task<> Spawn(Handle<Worker>, int* counter) {
        Counting(counter).Forget();  // takes the routine's token and outlives the routine
        co_return;
    }
    static Task<> Nothing(Handle<Worker>) { co_return; }
};

TEST_F(TaskTest, RoutineRunsToItsFirstWaitAtOnce) {
    auto* w = world.scene().CreateObject("w").AddComponent<Worker>();
    w->routine = w->StartRoutine(&Worker::Count);
    EXPECT_EQ(w->ticks, 1);
    world.Step(2);
    // One tick came from the call itself and one from each of the two frames.
    EXPECT_EQ(w->ticks, 3);
}

TEST_F(TaskTest, RoutineStopsByHandleFromInsideAndOnDeactivateAndDestroy) {
    auto& o = world.scene().CreateObject("w");
    auto* w = o.AddComponent<Worker>();

    w->routine = w->StartRoutine(&Worker::StopsItself);
    world.Step(3);
    EXPECT_EQ(w->ticks, 1) << "stopped from inside";

    w->ticks = 0;
    w->routine = w->StartRoutine(&Worker::Count);
    w->routine.Stop();
    world.Step(2);
    // The single tick is from the start of the routine, before `Stop` was called.
    EXPECT_EQ(w->ticks, 1) << "stopped by handle";

    w->ticks = 0;
    w->StartRoutine(&Worker::Count);
    o.SetActive(false);
    world.Step(2);
    o.SetActive(true);
    world.Step(2);
    // Switching the object on again must not revive the routine, so the count stays at its first
    // tick.
    EXPECT_EQ(w->ticks, 1) << "deactivation stops routines for good";

    w->ticks = 0;
    w->StartRoutine(&Worker::Count);
    world.scene().Destroy(o);
    world.Step(3);  // the frame must not touch the freed component
    EXPECT_EQ(world.log().Count(LogLevel::Unhandled), 0);
}

TEST_F(TaskTest, RoutineStopReachesWaitsAfterOneWithItsOwnToken) {
    auto* w = world.scene().CreateObject("w").AddComponent<Worker>();
    CancellationSource own;
    w->routine = w->StartRoutine(&Worker::OwnTokenThenPlain, own.Token());
    // 0.15 seconds gets past the first delay, while the second would end near 0.2; the stop comes
    // in between.
    world.StepSeconds(0.15);
    ASSERT_EQ(w->ticks, 1);
    w->routine.Stop();
    world.StepSeconds(0.3);
    EXPECT_EQ(w->ticks, 1);
}

TEST_F(TaskTest, RoutineTokenEndsOnDeactivationAndStartsAfreshAfter) {
    auto& o = world.scene().CreateObject("w");
    auto* w = o.AddComponent<Worker>();
    // Taken before the deactivation, so it belongs to the period that is about to end; the
    // component must hand out a new one afterwards.
    const CancellationToken token = w->RoutineToken();
    o.SetActive(false);
    EXPECT_TRUE(token.IsCancellationRequested()) << "deactivation";
    o.SetActive(true);
    EXPECT_FALSE(w->RoutineToken().IsCancellationRequested()) << "a reactivated component starts afresh";
    world.scene().Destroy(o);
    world.Step();
}

TEST_F(TaskTest, EndedRoutinesAreForgotten) {
    auto* w = world.scene().CreateObject("w").AddComponent<Worker>();
    for (int i = 0; i < 50; ++i) {
        w->StartRoutine(&Worker::Once);
        world.Step();
    }
    EXPECT_EQ(w->ticks, 50);
    // All fifty have ended, and the component must not keep them on its list, which would
    // otherwise grow with every routine.
    EXPECT_EQ(w->RunningRoutineCount(), 0u);
    auto other = w->StartRoutine(&Worker::Count);
    auto token = w->RoutineToken();
    other.Stop();
    EXPECT_FALSE(token.IsCancellationRequested()) << "stopping one routine leaves the component's token";
}

TEST_F(TaskTest, FlowLeftRunningByAnEndedRoutineStopsWithTheComponent) {
    auto& o = world.scene().CreateObject("w");
    auto* w = o.AddComponent<Worker>();
    int counter = 0;
    w->StartRoutine(&Worker::Spawn, &counter);
    // Starting another routine makes the component release the ended one; the flow it left behind
    // must remain stoppable after that.
    w->StartRoutine(&Worker::Nothing);  // lets go of the routine that ended
    world.Step(2);
    // One count from the start of the flow and one from each of the two frames.
    ASSERT_EQ(counter, 3);
    world.scene().Destroy(o);
    world.Step(3);
    // The destruction is deferred, so the flow still runs once in the first of the three frames: 3
    // + 1 = 4.
    EXPECT_EQ(counter, 4) << "the flow stopped with its component";
}

TEST_F(TaskTest, InvokeAndInvokeRepeatingRunInScaledTime) {
    auto* w = world.scene().CreateObject("w").AddComponent<Worker>();
    w->Invoke(&Worker::Ping, 0.5f);
    EXPECT_TRUE(w->IsInvoking(&Worker::Ping));
    world.StepSeconds(0.4);
    EXPECT_EQ(w->invoked, 0);
    world.StepSeconds(0.2);
    EXPECT_EQ(w->invoked, 1);
    EXPECT_FALSE(w->IsInvoking(&Worker::Ping));

    w->invoked = 0;
    w->InvokeRepeating(&Worker::Ping, 0.1f, 0.1f);
    // Calls are due at 0.1, 0.2, 0.3, 0.4 and 0.5. Ending at 0.55, halfway to the next one, keeps
    // small timing errors from changing the count of 5.
    world.StepSeconds(0.55);
    EXPECT_EQ(w->invoked, 5);
    Time::SetTimeScale(0.0f);
    world.StepSeconds(1.0);
    EXPECT_EQ(w->invoked, 5) << "paused";
    Time::SetTimeScale(1.0f);
    // The time scale is back at 1, so only the cancellation can keep the count at 5 from here on.
    w->CancelInvoke(&Worker::Ping);
    world.StepSeconds(0.5);
    EXPECT_EQ(w->invoked, 5);
}

TEST_F(TaskTest, InvokeOfADestroyedComponentIsDropped) {
    auto& o = world.scene().CreateObject("w");
    auto* w = o.AddComponent<Worker>();
    w->InvokeRepeating(&Worker::Ping, 0.1f, 0.1f);
    world.scene().Destroy(o);
    // The component is gone after the first frames, while calls would have been due from 0.1
    // seconds on; they must be dropped without an error.
    world.StepSeconds(0.5);
    EXPECT_EQ(world.log().Count(LogLevel::Unhandled), 0);
}

}  // namespace
