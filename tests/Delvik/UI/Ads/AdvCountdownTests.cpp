/*
 * Drives the ad countdown overlay through simulated time and checks its text, its visibility and
 * when its callback runs. Begin shows the overlay with the starting number, ticks one second apart
 * lower it, and the end hides the overlay before the callback is called. The game's pause and
 * resume events hold and release the count while the tick schedule keeps its rhythm. The tests
 * read the outcome from the overlay and from a list of calls that the callbacks fill.
 */
#include "Delvik/UI/WidgetsFixture.h"

#include "Porthex/Modules/Game/XGame.h"

#include <gmock/gmock.h>

using Delvik::UI::Ads::Scripts::AdvCountdownTimerController;
using Porthex::Modules::Game::XGame;

namespace {

class CountdownTest : public Testing::WidgetsTest {
protected:
    CountdownTest() {
        Engine::Localization::SetTerm("key_adv_countdown_placeholder", "English", "Ad in {0}");
        countdown = &Delvik::Scene::BuildAdvCountdown(canvas->sceneObject());
    }
    std::string Shown() const { return countdown->timer ? countdown->timer->text() : ""; }
    bool Visible() const { return countdown->sceneObject().activeSelf(); }
    std::function<void()> Callback(std::string name) {
        // Visibility is read when the callback runs, not when it is made. A plain "end" in the
        // list therefore also proves that the overlay was hidden before the call.
        return [this, name] { calls.push_back(name + (Visible() ? " while shown" : "")); };
    }

    AdvCountdownTimerController* countdown = nullptr;
    std::vector<std::string> calls;
};

TEST_F(CountdownTest, ACountShowsEachSecondThenHidesAndCallsBackOnce) {
    EXPECT_FALSE(Visible());
    countdown->Begin(3, Callback("end"));
    EXPECT_TRUE(Visible());
    EXPECT_EQ(Shown(), "Ad in 3");
    // The extra 0.02 s puts the clock just past the tick at one second. The later steps of 1.0 s
    // keep that margin, so they end at 2.02 and 3.02 s.
    world.StepSeconds(1.02);
    EXPECT_EQ(Shown(), "Ad in 2");
    world.StepSeconds(1.0);
    EXPECT_EQ(Shown(), "Ad in 1");
    EXPECT_TRUE(calls.empty());
    world.StepSeconds(1.0);
    EXPECT_THAT(calls, ::testing::ElementsAre("end"));
    EXPECT_FALSE(Visible());
    world.StepSeconds(3.0);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(CountdownTest, AZeroOrNegativeCountShowsItsNumberThenEndsAfterOneSecond) {
    for (int time : {0, -2}) {
        SCOPED_TRACE(time);
        calls.clear();
        countdown->Begin(time, Callback("end"));
        EXPECT_EQ(Shown(), "Ad in " + std::to_string(time));
        world.StepSeconds(0.95);
        EXPECT_TRUE(calls.empty());
        world.StepSeconds(0.1);
        EXPECT_THAT(calls, ::testing::ElementsAre("end"));
        EXPECT_FALSE(Visible());
    }
}

TEST_F(CountdownTest, ASecondBeginRestartsTheCountAndOnlyItsCallbackRuns) {
    countdown->Begin(3, Callback("first"));
    // The first schedule would tick again 0.5 s after the restart. Seeing 2 fall just to 1 after
    // 1.02 s shows that its ticks ended with the second Begin.
    world.StepSeconds(1.5);
    countdown->Begin(2, Callback("second"));
    EXPECT_EQ(Shown(), "Ad in 2");
    world.StepSeconds(1.02);
    EXPECT_EQ(Shown(), "Ad in 1");
    world.StepSeconds(1.0);
    EXPECT_THAT(calls, ::testing::ElementsAre("second"));
    world.StepSeconds(2.0);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(CountdownTest, TheOperatingSystemsPauseHoldsTheCountAndLosesTheTicksMeanwhile) {
    countdown->Begin(3, Callback("end"));
    // Begin is at 0 s and the pause at 0.5 s, so the ticks at 1 and 2 s are lost. The resume comes
    // at 2.5 s, the tick at 3 s shows 2, and the ticks at 4 and 5 s finish the count.
    world.StepSeconds(0.5);
    XGame::OnPause.Raise();
    world.StepSeconds(2.0);  // two ticks fall and are lost
    EXPECT_EQ(Shown(), "Ad in 3");
    EXPECT_TRUE(Visible());
    XGame::OnResume.Raise();
    world.StepSeconds(0.6);  // the schedule's next tick
    EXPECT_EQ(Shown(), "Ad in 2");
    world.StepSeconds(2.0);
    EXPECT_THAT(calls, ::testing::ElementsAre("end"));
}

TEST_F(CountdownTest, AResumeWithNoCountLeavesTheOverlayHidden) {
    XGame::OnResume.Raise();
    world.StepSeconds(1.5);
    EXPECT_FALSE(Visible());
    countdown->Begin(1, Callback("end"));
    world.StepSeconds(1.1);
    XGame::OnResume.Raise();
    world.StepSeconds(1.5);
    EXPECT_FALSE(Visible());
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(CountdownTest, AZeroCountHeldByThePauseStillEndsAfterTheResume) {
    countdown->Begin(0, Callback("end"));
    XGame::OnPause.Raise();
    XGame::OnResume.Raise();
    world.StepSeconds(1.1);
    EXPECT_THAT(calls, ::testing::ElementsAre("end"));
}

TEST_F(CountdownTest, WithoutATextTheCountAndItsCallbackStillWork) {
    Engine::Destroy(*countdown->timer);
    world.Step();
    countdown->Begin(2, Callback("end"));
    world.StepSeconds(2.1);
    EXPECT_THAT(calls, ::testing::ElementsAre("end"));
}

TEST_F(CountdownTest, ADestroyedOverlayLetsGoOfTheGameEventsAndItsTicks) {
    // Taken with the overlay already built by the fixture, so the number includes its own handler
    // and must fall by one. The resume event is held against the same number, which works as long
    // as both events have equally many handlers.
    const auto pauses = XGame::OnPause.HandlerCount();
    countdown->Begin(2, Callback("end"));
    Engine::Destroy(countdown->sceneObject());
    world.StepSeconds(3.0);
    EXPECT_EQ(XGame::OnPause.HandlerCount(), pauses - 1);
    EXPECT_EQ(XGame::OnResume.HandlerCount(), pauses - 1);
    EXPECT_TRUE(calls.empty());
}

}  // namespace
