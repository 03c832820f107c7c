/*
 * Drives the in-app review facade against a scripted Play review SDK. The tests turn on a ticket:
 * a launch needs one in hand, a request uses it up, and the next is fetched in the background.
 * Most of them set a device profile, run the start-up hooks, pump frames until the facade is
 * ready, and then compare the answers with the SDK's launch count.
 */
#include "Porthex/Services/ServicesTest.h"

#include "Porthex/Modules/AppReview/XAppReview.h"

#include "sdk/PlayReview/ReviewManager.h"

#include "Porthex/Dependencies/GooglePlayReview/Mobile/Runtime/GooglePlayAppReviewProvider.h"
#include "engine/Core/Time.h"

using Porthex::Modules::AppReview::XAppReview;
using Sdk::PlayReview::ReviewManager;

namespace {

class AppReviewTest : public Testing::ServicesTest {
protected:
    // Runs the request as the level does: awaited, frame by frame.
    std::optional<bool> Request() {
        auto task = XAppReview::RequestReview();
        // Running out of frames gives nullopt rather than false, so a request that hangs cannot
        // pass for one that was refused.
        if (!PumpUntil([&] { return task.IsCompleted(); })) return std::nullopt;
        return task.Result();
    }
    bool CanReview() {
        // Read without pumping a frame: a frame could bring in the background ticket and change
        // the very answer being asked for.
        auto task = XAppReview::CanReview();
        EXPECT_TRUE(task.IsCompleted());
        return task.Result();
    }
};

TEST_F(AppReviewTest, WithoutAProviderBothAnswerFalseAtOnce) {
    auto can = XAppReview::CanReview();
    auto request = XAppReview::RequestReview();
    ASSERT_TRUE(can.IsCompleted() && request.IsCompleted());
    EXPECT_FALSE(can.Result());
    EXPECT_FALSE(request.Result());
}

TEST_F(AppReviewTest, ARequestBeforeTheFirstTicketArrivedLaunchesNothingAndAnswersFalse) {
    Device({{"playReview", {{"latencyMs", 50}}}});
    RunStartupHooks();
    EXPECT_EQ(Request(), false);
    EXPECT_EQ(ReviewManager::LaunchCount(), 0);
    ASSERT_TRUE(PumpUntil([] { return XAppReview::IsInitialized(); }));
    Pump(2);
    EXPECT_TRUE(CanReview());  // the ticket for the next request is there
}

TEST_F(AppReviewTest, EachRequestLaunchesWithItsOwnFreshTicket) {
    // The next ticket is back one frame after the request's answer (the worker runs on the test clock).
    Device({{"playReview", {{"latencyMs", 10}}}});
    RunStartupHooks();
    ASSERT_TRUE(PumpUntil([] { return XAppReview::IsInitialized(); }));
    ASSERT_TRUE(CanReview());
    for (int launch = 1; launch <= 2; ++launch) {
        SCOPED_TRACE(launch);
        EXPECT_EQ(Request(), true);
        EXPECT_EQ(ReviewManager::LaunchCount(), launch);
        EXPECT_FALSE(CanReview());  // used up until the background request is back
        Pump(2);
        EXPECT_TRUE(CanReview());
    }
}

TEST_F(AppReviewTest, TheAnswerDoesNotWaitForTheNextTicket) {
    RunStartupHooks();
    ASSERT_TRUE(PumpUntil([] { return XAppReview::IsInitialized(); }));
    // Set only once the first ticket is held, so the launch can use that one and just the
    // follow-up ticket request hangs.
    Device({{"playReview", {{"request", "never"}}}});
    EXPECT_EQ(Request(), true);
    EXPECT_FALSE(CanReview());
}

TEST_F(AppReviewTest, FailuresAnswerFalseAndAFreshRequestFollows) {
    struct Case {
        const char* name;
        Engine::Json playReview;
        // False where the ticket request itself fails, since the repeat fails in the same way;
        // true where only the launch does.
        bool ticketAfterwards;
    };
    const Case cases[] = {
        {"no Play Store", {{"request", "fail"}}, false},
        {"launch fails", {{"launch", "fail"}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NextCase();
        Device({{"playReview", c.playReview}});
        RunStartupHooks();
        // Holds in both rows: the facade becomes ready even when its first ticket could not be
        // had.
        ASSERT_TRUE(PumpUntil([] { return XAppReview::IsInitialized(); }));
        EXPECT_EQ(Request(), false);
        EXPECT_EQ(ReviewManager::LaunchCount(), 0);
        Pump(2);
        EXPECT_EQ(CanReview(), c.ticketAfterwards);
    }
}

TEST_F(AppReviewTest, ALaunchThatNeverCompletesAnswersFalseAfterItsTimeLimitWhilePaused) {
    using Porthex::Dependencies::GooglePlayReview::Mobile::Runtime::GooglePlayAppReviewProvider;
    Device({{"playReview", {{"launch", "never"}}}});
    RunStartupHooks();
    ASSERT_TRUE(PumpUntil([] { return XAppReview::IsInitialized(); }));
    ASSERT_TRUE(CanReview());
    // With scaled time at a standstill, the time limit can only run out if it is measured in
    // unscaled time.
    Engine::Time::SetTimeScale(0.0f);  // the level pauses the game for the review
    auto task = XAppReview::RequestReview();
    // The limit in frames, at 60 a second. A limit of 10 s would be 600 frames: still waiting
    // after 540, then given up to 120 more, so it must end by frame 660.
    const int limit = static_cast<int>(GooglePlayAppReviewProvider::LaunchTimeoutSeconds * 60.0);
    Pump(limit - 60);
    EXPECT_FALSE(task.IsCompleted()) << "waits while the launch may still complete";
    EXPECT_TRUE(PumpUntil([&] { return task.IsCompleted(); }, 120));
    // Put back before the assertion below, which leaves the test at once when it fails.
    Engine::Time::SetTimeScale(1.0f);
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_FALSE(task.Result());
    EXPECT_TRUE(world.log().Contains("did not complete"));
}

}  // namespace
