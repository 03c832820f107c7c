/*
 * Pins down how Extensions::WaitUntil checks its condition and how it ends: success, time-out or
 * the condition's own error. The first check happens inside the call and later ones once a frame,
 * so the tests step the world by hand and look at the task in between. Time-outs follow game time,
 * which stops while the game is paused.
 */
#include "Porthex/Utils/Extensions.h"

#include "support/TestWorld.h"

#include "engine/Core/Time.h"

#include <gtest/gtest.h>

#include <stdexcept>

using Porthex::Utils::Extensions;

namespace {

class WaitUntilTest : public Testing::WorldTest {
protected:
    // The time scale is global, so it is restored here even if an assertion ends a test while it
    // is zero.
    ~WaitUntilTest() override { Engine::Time::SetTimeScale(1.0f); }
};

bool FailsWithTimeout(Engine::Task<>& task) {
    try {
        // Result rethrows the task's failure. An error of another type is not caught here and
        // fails the calling test.
        task.Result();
    } catch (const Engine::TimeoutError&) {
        return true;
    }
    return false;
}

TEST_F(WaitUntilTest, ConditionAlreadyTrueCompletesWithinTheCall) {
    const auto frameBefore = Engine::Time::frameCount();
    auto task = Extensions::WaitUntil([] { return true; });
    EXPECT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_EQ(Engine::Time::frameCount(), frameBefore);
}

TEST_F(WaitUntilTest, ChecksOncePerFrameAndCompletesOnTheFrameItHolds) {
    // Static so that the captureless lambda can reach them, and set by hand because a repeated run
    // in the same process would find the old values.
    static int checks;
    static bool flag;
    checks = 0;
    flag = false;
    auto task = Extensions::WaitUntil([] {
        ++checks;
        return flag;
    });
    EXPECT_EQ(checks, 1);
    world.Step(3);
    EXPECT_FALSE(task.IsCompleted());
    // One check within the call and one for each of the three frames.
    EXPECT_EQ(checks, 4);
    flag = true;
    world.Step();
    EXPECT_TRUE(task.IsCompletedSuccessfully());
}

TEST_F(WaitUntilTest, FiniteTimeoutHoldsWhileTheGameIsPaused) {
    Engine::Time::SetTimeScale(0.0f);
    auto task = Extensions::WaitUntil([] { return false; }, 0.5f);
    world.StepSeconds(5.0);
    EXPECT_FALSE(task.IsCompleted());

    Engine::Time::SetTimeScale(1.0f);
    // The 5 s at scale zero counted for nothing: 0.4 s is still under the 0.5 s limit, and 0.2 s
    // more makes 0.6 s.
    world.StepSeconds(0.4);
    EXPECT_FALSE(task.IsCompleted());
    world.StepSeconds(0.2);
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_TRUE(FailsWithTimeout(task));
}

TEST_F(WaitUntilTest, ZeroTimeoutWithFalseConditionFailsAtOnce) {
    auto task = Extensions::WaitUntil([] { return false; }, 0.0f);
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_TRUE(FailsWithTimeout(task));
}

TEST_F(WaitUntilTest, DefaultTimeoutNeverRunsOut) {
    auto task = Extensions::WaitUntil([] { return false; });
    world.StepSeconds(120.0, 1.0f / 10.0f);
    EXPECT_FALSE(task.IsCompleted());
}

TEST_F(WaitUntilTest, ConditionThatThrowsFailsTheWaitWithItsError) {
    static int calls;
    calls = 0;
    auto task = Extensions::WaitUntil([]() -> bool {
        // The first check passes quietly within the call; the throw comes from the second, on a
        // later frame.
        if (++calls > 1) throw std::runtime_error("condition broke");
        return false;
    });
    world.Step();
    ASSERT_TRUE(task.IsFaulted());
    EXPECT_THROW(task.Result(), std::runtime_error);
}

}  // namespace
