/*
 * Runs an AdsManager component frame by frame and checks when the banner, the timed interstitials
 * and the pause around an advertisement begin and end. A test starts advertising, remote
 * configuration and the driver in the order it wants to examine, pumps frames, then reads the fake
 * provider's journal, the recorded analytics events and the paused flag. With the fake, an
 * advertisement stays up until the test fires one of its callbacks. A parameterised test covers
 * the outcomes of a single request, and the last test follows the same path through a scripted
 * device profile instead of the fake.
 */
#include "Delvik/Systems/Managers/AdsManager.h"

#include "Delvik/Systems/Managers/LevelFixture.h"
#include "Delvik/UI/Ads/Scripts/AdvCountdownTimerController.h"
#include "Porthex/Modules/Ads/FakeAdsProvider.h"
#include "Porthex/Modules/Ads/XAds.h"
#include "engine/Core/Time.h"
#include "sdk/Device/Profile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using Delvik::Systems::Managers::AdsManager;
using Porthex::Modules::Ads::XAds;
using testing::ElementsAre;

class AdsManagerTest : public Testing::LevelFixture {
protected:
    AdsManagerTest() {
        XAds::ResetForTests();
        countdown = world.scene()
                        .CreateObject("Countdown")
                        .AddComponent<Delvik::UI::Ads::Scripts::AdvCountdownTimerController>();
    }
    ~AdsManagerTest() override {
        // The base destructor also shuts the runtime down, but it runs after this body, when XAds
        // is already reset. Doing it here first lets the components end while XAds is still set
        // up.
        world.runtime().Shutdown();
        XAds::ResetForTests();
    }

    // Wires whatever `countdown` points to at the time of the call, so a test that replaces the
    // widget must assign the new one first. The driver gets its own object, so it can be destroyed
    // without the widget.
    AdsManager& AddDriver() {
        auto& object = world.scene().CreateObject("Ads");
        object.SetActive(false);  // the countdown is wired before the driver is enabled, as in the scene
        auto* driver = object.AddComponent<AdsManager>();
        driver->advCountdownTimerController = countdown;
        object.SetActive(true);
        return *driver;
    }
    // The task is dropped, so advertising need not be ready on return: with `provider->instant`
    // false it stays pending until `Finish`.
    void StartAds() { XAds::InitWith(provider).Forget(); }

    // Matches whole entries over the provider's entire life. Tests that show several
    // advertisements must compare with a running total.
    int Count(const std::string& entry) const {
        return static_cast<int>(std::count(journal().begin(), journal().end(), entry));
    }
    const Testing::Journal& journal() const { return *provider->journal; }

    // Frames of 0.25 s until `condition` holds; the unscaled seconds that took, or none within `limit`.
    template <typename F>
    std::optional<double> SecondsUntil(F&& condition, double limit = 1000.0) {
        const double start = Engine::Time::unscaledTimeAsDouble();
        // The condition is tested before the first frame, so one that already holds gives 0.0,
        // which still counts as a value in ASSERT_TRUE because the optional is not empty.
        while (!condition()) {
            // The comparison is strict and comes before the pump: with a limit of 20, a frame
            // still runs at 20.0 s and the condition gets a last look at 20.25 s.
            if (Engine::Time::unscaledTimeAsDouble() - start > limit) return std::nullopt;
            PumpSeconds(0.25);
        }
        return Engine::Time::unscaledTimeAsDouble() - start;
    }

    std::shared_ptr<Testing::FakeAdsProvider> provider = std::make_shared<Testing::FakeAdsProvider>();
    // The scene owns the component. Once its object is destroyed, this pointer must be replaced
    // before it is read again.
    Delvik::UI::Ads::Scripts::AdvCountdownTimerController* countdown = nullptr;
};

TEST_F(AdsManagerTest, InstanceIsTheLiveDriver) {
    auto& driver = AddDriver();
    EXPECT_EQ(AdsManager::Instance().Get(), &driver);
    Engine::Destroy(driver.sceneObject());
    world.Step();
    EXPECT_FALSE(AdsManager::Instance());
}

TEST_F(AdsManagerTest, TheBannerIsShownOnceAdvertisingIsReadyWithoutRemoteConfiguration) {
    // Keeps advertising pending through the first 30 s, so a banner shown merely because the
    // driver was enabled would be caught by the first count.
    provider->instant = false;
    StartAds();
    AddDriver();
    PumpSeconds(30.0);
    EXPECT_EQ(Count("banner.Show"), 0);
    provider->Finish();
    PumpSeconds(1.0);
    EXPECT_EQ(Count("banner.Show"), 1);
    PumpSeconds(30.0);
    EXPECT_EQ(Count("banner.Show"), 1);
}

TEST_F(AdsManagerTest, InterstitialsComeAfterTheDelayThenAfterEachIntervalCountedFromTheAnswer) {
    StartAds();
    AddDriver();
    // These 100 s are not credited to the first delay: after the configuration arrives, the full
    // 350 s of play must still pass.
    PumpSeconds(100.0);
    EXPECT_EQ(Count("interstitial.Show"), 0) << "no loop before remote configuration";
    ASSERT_TRUE(StartServices());

    // 350 s of play, with 100 s of pause in the middle that do not count, then the 3 s countdown.
    PumpSeconds(200.0);
    game->PauseGame(false);
    PumpSeconds(100.0);
    game->ResumeGame();
    auto untilCountdown = SecondsUntil([&] { return countdown->isRunning(); });
    ASSERT_TRUE(untilCountdown);
    // 350 s less the 200 s already played leaves 150 s. Had the pause counted, only 50 s would
    // remain. The tolerance is two frames.
    EXPECT_NEAR(*untilCountdown, 150.0, 0.5);
    EXPECT_EQ(countdown->timeLeft(), 3);
    auto untilShow = SecondsUntil([&] { return Count("interstitial.Show") == 1; });
    ASSERT_TRUE(untilShow);
    EXPECT_NEAR(*untilShow, 3.0, 0.5);
    EXPECT_TRUE(game->IsPaused());
    EXPECT_THAT(EventNames(), ElementsAre("Inter_Show"));

    // The advertisement stays up for a while: the interval counts from its close.
    PumpSeconds(20.0);
    provider->interstitial->callbacks->OnClose();
    PumpSeconds(0.25);
    EXPECT_FALSE(game->IsPaused());
    auto untilNext = SecondsUntil([&] { return countdown->isRunning(); });
    ASSERT_TRUE(untilNext);
    // If the interval ran from the show instead, the 20 s on screen would leave about 70 s here.
    EXPECT_NEAR(*untilNext, 90.0, 0.5);
}

TEST_F(AdsManagerTest, WithNothingLoadedEachCycleCostsACountdownAndAnInterShow) {
    provider->interstitial->ready = false;
    StartAds();
    ASSERT_TRUE(StartServices({{"Inter_Delay", 10}, {"Inter_Timer", 5}}));
    AddDriver();
    // Delay, countdown, interval and countdown add up to 21 s, plus two frames of slack. A third
    // event would need 8 s more.
    PumpSeconds(10.0 + 3.0 + 5.0 + 3.0 + 0.5);
    EXPECT_THAT(EventNames(), ElementsAre("Inter_Show", "Inter_Show"));
    EXPECT_EQ(Count("interstitial.Show"), 0);
    EXPECT_FALSE(game->IsPaused());
}

TEST_F(AdsManagerTest, ACountdownThatNeverCallsBackDoesNotStallTheLoop) {
    struct Case {
        const char* name;
        std::function<void(Delvik::UI::Ads::Scripts::AdvCountdownTimerController&)> stall;
    };
    // The destroying case has to stay last, because the loop body begins by reading `countdown`,
    // which would then point to a destroyed widget.
    const Case cases[] = {
        {"held and never resumed", [](auto& c) { c.PauseTimer(); }},
        {"its callback taken by another count", [](auto& c) { c.Begin(3, nullptr); }},
        {"destroyed", [](auto& c) { Engine::Destroy(c.sceneObject()); }},
    };
    StartAds();
    ASSERT_TRUE(StartServices({{"Inter_Delay", 10}, {"Inter_Timer", 5}}));
    int shows = 0;
    int warnings = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The widget and driver are new for each case, while advertising, services, journal and
        // log carry on. That is why `shows` and `warnings` accumulate across the cases.
        Engine::Destroy(countdown->sceneObject());
        countdown = world.scene()
                        .CreateObject("Countdown")
                        .AddComponent<Delvik::UI::Ads::Scripts::AdvCountdownTimerController>();
        auto& driver = AddDriver();
        ASSERT_TRUE(SecondsUntil([&] { return countdown->isRunning(); }, 20.0));
        c.stall(*countdown);
        ++shows;
        // The stalled widget reports nothing, so the driver has to give up on it and show the
        // advertisement by itself within 9 s.
        EXPECT_TRUE(SecondsUntil([&] { return Count("interstitial.Show") == shows; }, 3.0 + 5.0 + 1.0));
        EXPECT_EQ(world.log().CountContaining(Engine::LogLevel::Warning, "advertisement countdown"),
                  ++warnings)
            << "one warning for one stall";
        provider->interstitial->callbacks->OnClose();
        PumpSeconds(0.5);
        EXPECT_FALSE(game->IsPaused());
        // Removes this case's loop, so that the next show can be put down to the next driver
        // alone.
        Engine::Destroy(driver.sceneObject());
        PumpSeconds(0.25);
    }
}

TEST_F(AdsManagerTest, ReEnablingStartsASecondBannerAndLoopAndADisabledLoopEndsAtItsNextCheck) {
    provider->interstitial->ready = false;
    StartAds();
    ASSERT_TRUE(StartServices({{"Inter_Delay", 10}, {"Inter_Timer", 10}}));
    auto& driver = AddDriver();
    PumpSeconds(5.0);
    driver.SetEnabled(false);
    driver.SetEnabled(true);
    PumpSeconds(1.0);
    EXPECT_EQ(Count("banner.Show"), 2);

    // Two loops 5 s apart, so that their countdowns on the one widget do not overlap: each shows at
    // 13 s from its start, then every 13 s.
    PumpSeconds(13.0);
    // The clock stands at 19 s: the loops have shown at 13 s and 18 s, and the next show is due at
    // 26 s.
    EXPECT_EQ(EventNames().size(), 2u);

    // Disabled during their waits: each still runs its countdown and request, then ends.
    driver.SetEnabled(false);
    // The shows still pending fall at 26 s and 31 s, which makes four. Loops that went on past
    // them would add more events well within the 60 s.
    PumpSeconds(60.0);
    EXPECT_EQ(EventNames().size(), 4u);
}

enum class Kind { Interstitial, Rewarded };
enum class Situation { Loaded, NothingLoaded, AdsOff };
enum class Answer { None, Reward, Close, ShowError };

// One request and what must come of it. `answers` needs at least one entry when
// `pausedUntilAnswered` is true, since the test then reads `front()`; it may be empty otherwise.
struct ShowCase {
    const char* name;
    Kind kind;
    Situation situation;
    std::vector<Answer> answers;  // what the advertisement reports, in order
    bool pausedUntilAnswered;     // false: refused and answered at once
    // The request's result, which is not the same as "was shown": with advertisements off, an
    // interstitial gives true and a rewarded one gives false.
    bool expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in a failure instead of
// the struct's bytes.
void PrintTo(const ShowCase& c, std::ostream* os) {
    *os << c.name;
}

class ShowTest : public AdsManagerTest, public testing::WithParamInterface<ShowCase> {
protected:
    // Plays the advertisement's side by calling the callbacks held by the fake. `Reward` goes to
    // the rewarded slot whatever the kind, so it belongs in rewarded cases only.
    void Report(Answer answer) {
        const auto& p = *provider;
        switch (answer) {
            case Answer::None:
                break;
            case Answer::Reward:
                p.rewarded->callbacks->OnReceivedReward();
                break;
            case Answer::Close:
                if (GetParam().kind == Kind::Interstitial)
                    p.interstitial->callbacks->OnClose();
                else
                    p.rewarded->callbacks->OnClose();
                break;
            case Answer::ShowError:
                if (GetParam().kind == Kind::Interstitial)
                    p.interstitial->callbacks->OnShowError();
                else
                    p.rewarded->callbacks->OnShowError();
                break;
        }
    }
};

TEST_P(ShowTest, ResumesTheGameAtTheFirstCallbackAndSendsTheEventWhateverTheOutcome) {
    const auto& c = GetParam();
    provider->interstitial->ready = provider->rewarded->ready = c.situation != Situation::NothingLoaded;
    StartAds();
    auto& driver = AddDriver();
    world.Step();
    // Switched after advertising and the driver have started, so the AdsOff cases show that the
    // flag is honoured at the time of the request.
    XAds::AdsEnabled = c.situation != Situation::AdsOff;

    auto answer = c.kind == Kind::Interstitial ? driver.ShowInter() : driver.ShowRewarded("gold_booster");
    // The event is checked before any answer is reported, which ties it to the request and not to
    // its outcome.
    if (c.kind == Kind::Interstitial)
        EXPECT_THAT(EventNames(), ElementsAre("Inter_Show"));
    else {
        ASSERT_THAT(EventNames(), ElementsAre("Reward_Show"));
        ASSERT_EQ(analytics->sent[0].args.size(), 1u);
        EXPECT_EQ(analytics->sent[0].args[0].first, "type");
        EXPECT_EQ(std::get<std::string>(analytics->sent[0].args[0].second), "gold_booster");
    }

    if (c.pausedUntilAnswered) {
        PumpSeconds(5.0);
        EXPECT_FALSE(answer.IsCompleted());
        EXPECT_TRUE(game->IsPaused());
        Report(c.answers.front());
        PumpSeconds(0.25);
    }
    // In the refused cases no frame has run since the request, so the result must already be there
    // when the call returns.
    ASSERT_TRUE(answer.IsCompleted());
    EXPECT_EQ(answer.Result(), c.expected);
    EXPECT_FALSE(game->IsPaused());
    EXPECT_EQ(Engine::Time::timeScale(), 1.0f);

    // Later callbacks of the same advertisement change nothing.
    for (std::size_t i = 1; i < c.answers.size(); ++i) Report(c.answers[i]);
    PumpSeconds(0.5);
    EXPECT_FALSE(game->IsPaused());
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, ShowTest,
    testing::Values(
        ShowCase{"InterstitialClosed", Kind::Interstitial, Situation::Loaded, {Answer::Close}, true, true},
        ShowCase{"InterstitialDisplayFails",
                 Kind::Interstitial,
                 Situation::Loaded,
                 {Answer::ShowError},
                 true,
                 false},
        ShowCase{"InterstitialNothingLoaded", Kind::Interstitial, Situation::NothingLoaded, {}, false, false},
        ShowCase{"InterstitialAdsOff", Kind::Interstitial, Situation::AdsOff, {}, false, true},
        ShowCase{"RewardThenClose",
                 Kind::Rewarded,
                 Situation::Loaded,
                 {Answer::Reward, Answer::Close},
                 true,
                 true},
        ShowCase{"RewardedClosedBeforeTheReward",
                 Kind::Rewarded,
                 Situation::Loaded,
                 {Answer::Close, Answer::Reward},
                 true,
                 false},
        ShowCase{"RewardedDisplayFails", Kind::Rewarded, Situation::Loaded, {Answer::ShowError}, true, false},
        ShowCase{"RewardedNothingLoaded", Kind::Rewarded, Situation::NothingLoaded, {}, false, false},
        ShowCase{"RewardedAdsOff", Kind::Rewarded, Situation::AdsOff, {}, false, false}),
    [](const auto& info) { return info.param.name; });

// A caller that goes away while the advertisement is up must not leave the game paused.
class AskingComponent : public Engine::Component {
public:
    std::optional<bool> answer;
    void Ask() { StartRoutine(&AskingComponent::Run); }

private:
    // Static, with a handle in place of `this`, because the component may be destroyed during the
    // wait. The handle then tests false and the answer is dropped.
    static Engine::Task<> Run(Engine::Handle<AskingComponent> self) {
        const bool rewarded = co_await AdsManager::Instance()->ShowRewarded("chest");
        if (self) self->answer = rewarded;
    }
};

TEST_F(AdsManagerTest, TheGameResumesWhenTheAdvertisementAnswersAfterItsCallerIsGone) {
    StartAds();
    AddDriver();
    world.Step();
    auto* asking = world.scene().CreateObject("Chest offer").AddComponent<AskingComponent>();
    asking->Ask();
    // No frame has run since `Ask`, so the routine must have reached the show, and the pause,
    // inside that call.
    EXPECT_TRUE(game->IsPaused());
    Engine::Destroy(asking->sceneObject());
    PumpSeconds(2.0);

    // Nobody is left to receive the result, so the resume cannot depend on code that follows the
    // caller's `co_await`.
    provider->rewarded->callbacks->OnClose();
    PumpSeconds(0.25);
    EXPECT_FALSE(game->IsPaused());
}

// The whole path of the game, down to the advertising SDK's stand-in: a player who closes the rewarded
// advertisement before its reward gets nothing, and the game plays on.
TEST_F(AdsManagerTest, ARewardedAdvertisementSkippedByThePlayerGrantsNothingAndResumesTheGame) {
    for (bool skips : {true, false}) {
        SCOPED_TRACE(skips ? "skipped" : "watched");
        XAds::ResetForTests();
        Sdk::Device::Profile::Set(
            {{"appLovin", {{"skipsRewarded", skips}, {"showDurationMs", 1000}, {"loadLatencyMs", 0}}}});
        RunStartupHook("XAds_Init");
        // Waits for a loaded advertisement as well as for initialisation, because a request with
        // nothing loaded is refused at once and would not pause the game.
        ASSERT_TRUE(PumpUntil([] { return XAds::IsInitialized() && XAds::Rewarded::IsReady(); }));
        auto& driver = AddDriver();
        auto answer = driver.ShowRewarded("gold");
        EXPECT_TRUE(game->IsPaused());
        // No callback is fired by hand here: the advertisement ends by itself under the profile's
        // 1000 ms duration, well inside the 5 s limit.
        ASSERT_TRUE(SecondsUntil([&] { return answer.IsCompleted(); }, 5.0));
        EXPECT_EQ(answer.Result(), !skips);
        PumpSeconds(0.25);
        EXPECT_FALSE(game->IsPaused());
        Engine::Destroy(driver.sceneObject());
        PumpSeconds(0.25);
    }
}

}  // namespace
