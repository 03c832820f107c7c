/*
 * Runs the advertisement SDK against device profiles and checks which events it raises, in what
 * order, with which values and on which thread. A test sets the profile, loads and shows a unit,
 * waits for the worker to finish and compares the events as formatted lines. Events come on the
 * worker thread, so results are read only after such a wait. One fixture covers shows that end by
 * themselves, a derived one covers advertisements drawn in the window and closed by a click, and
 * the last test drives the banner plug-in through the Java bridge.
 */
#include "sdk/AppLovinMax/MaxSdk.h"

#include "SdkTest.h"
#include "engine/Render/Input.h"
#include "engine/Render/Screen.h"
#include "engine/UI/EventSystem.h"
#include "engine/UI/ModalOverlay.h"
#include "engine/UI/UISystem.h"
#include "sdk/Android/BannerPlugin.h"
#include "sdk/Android/Java.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace {

using namespace Sdk::AppLovinMax;
using Sdk::Device::Profile;
using Sdk::Device::Worker;
using testing::ElementsAre;

// What the SDK raised, and whether anything came on the test's own thread.
struct Heard {
    // Guards Add, which runs on the worker. The tests read the list directly, after the worker has
    // gone idle.
    std::mutex mutex;
    std::vector<std::string> events;
    bool onCallerThread = false;
    void Add(std::string e) {
        std::lock_guard lock(mutex);
        // The flag is never set back here, so a single event on the wrong thread is enough to fail
        // the check at the end of a test.
        if (!Worker::IsWorkerThread()) onCallerThread = true;
        events.push_back(std::move(e));
    }
};

class MaxSdkTest : public Testing::SdkTest {
protected:
    MaxSdkTest() { MaxSdk::ResetForTests(); }
    ~MaxSdkTest() override {
        // The handlers hold a pointer to this fixture, so they are removed before the worker and
        // the SDK are reset.
        subscriptions.clear();
        Worker::ResetForTests();
        MaxSdk::ResetForTests();
    }

    // Subscribes to the events of one kind of advertisement and writes each as a line that starts
    // with the given kind, for example "inter.loaded(i,INTER,Net,0.5)": unit, format, network and
    // revenue.
    template <typename Events>
    void Listen(const std::string& kind) {
        // A function that makes handlers: each call fixes one event word and returns a handler
        // that owns a copy of the kind. The word is kept as a bare pointer, which is enough
        // because only string literals are passed.
        auto info = [this, kind](const char* what) {
            return [this, kind, what](const std::string& unit, const AdInfo& i) {
                heard.Add(fmt::format("{}.{}({},{},{},{})", kind, what, unit, i.AdFormat, i.NetworkName,
                                      i.Revenue));
            };
        };
        subscriptions.emplace_back(Events::OnAdLoadedEvent, info("loaded"));
        subscriptions.emplace_back(
            Events::OnAdLoadFailedEvent, [this, kind](const std::string& unit, const ErrorInfo& e) {
                heard.Add(fmt::format("{}.loadFailed({},{},{})", kind, unit, e.Code, e.Message));
            });
        subscriptions.emplace_back(Events::OnAdDisplayedEvent, info("displayed"));
        subscriptions.emplace_back(Events::OnAdHiddenEvent, info("hidden"));
        subscriptions.emplace_back(Events::OnAdRevenuePaidEvent, info("revenue"));
        subscriptions.emplace_back(Events::OnAdDisplayFailedEvent,
                                   [this, kind](const std::string& unit, const ErrorInfo& e, const AdInfo&) {
                                       heard.Add(fmt::format("{}.displayFailed({},{})", kind, unit, e.Code));
                                   });
        // An event group without a reward event skips this subscription at compile time, so the
        // same template serves interstitial and rewarded groups.
        if constexpr (requires { Events::OnAdReceivedRewardEvent; })
            subscriptions.emplace_back(
                Events::OnAdReceivedRewardEvent,
                [this, kind](const std::string&, const Reward& r, const AdInfo&) {
                    heard.Add(fmt::format("{}.reward({},{})", kind, r.Label, r.Amount));
                });
    }

    // Declared before the subscriptions and therefore destroyed after them, so a handler never
    // outlives the list it writes to.
    Heard heard;
    std::vector<SdkSubscription> subscriptions;
};

TEST_F(MaxSdkTest, InitialisationAnswersOnTheSdksThreadOrNeverAsTheDeviceSays) {
    bool initialisedOnWorker = false;
    subscriptions.emplace_back(MaxSdkCallbacks::OnSdkInitializedEvent, [&](const SdkConfiguration& c) {
        initialisedOnWorker = Worker::IsWorkerThread() && c.IsSuccessfullyInitialized;
    });
    MaxSdk::InitializeSdk();
    // The answer comes from the worker, so both the flag and the SDK's state are read only once it
    // is idle.
    Worker::WaitIdle();
    EXPECT_TRUE(MaxSdk::IsInitialized());
    EXPECT_TRUE(initialisedOnWorker);

    // Without this reset the SDK would still count as initialised from the first half, and the
    // check below could not tell that the second answer never came.
    MaxSdk::ResetForTests();
    Profile::Set({{"appLovin", {{"initialises", false}}}});
    MaxSdk::InitializeSdk();
    Worker::WaitIdle();
    EXPECT_FALSE(MaxSdk::IsInitialized());
}

TEST_F(MaxSdkTest, EachUnitSpreadsItsOwnFillsEvenlyFromAFilledFirstLoad) {
    struct Row {
        double fillRate;
        std::vector<bool> filled;
    };
    // The rows fit one rule: with loads counted from 0, a load is filled when floor(n * rate)
    // reaches a new whole number, 0 included. At 0.9 the products 0, 0.9, 1.8 and 2.7 give filled,
    // empty, filled, filled; at 0.25 the next fill after the first is load 4. A rate of 0 is the
    // exception and never fills.
    const Row rows[] = {{1.0, {true, true, true, true}},
                        {0.0, {false, false, false, false}},
                        {0.5, {true, false, true, false}},
                        {0.25, {true, false, false, false, true}},
                        {0.9, {true, false, true, true}}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.fillRate);
        // Every row uses the units "a" and "b" again, so their load counts have to start over.
        MaxSdk::ResetForTests();
        Profile::Set({{"appLovin", {{"fillRate", row.fillRate}, {"showDurationMs", 0}}}});
        // Two units loaded in turn: neither takes the other's fills.
        std::vector<bool> first, second;
        for (std::size_t i = 0; i < row.filled.size(); ++i) {
            for (auto* unit : {&first, &second}) {
                const std::string id = unit == &first ? "a" : "b";
                MaxSdk::LoadInterstitial(id);
                Worker::WaitIdle();
                // Readiness is noted before the show, which uses the advertisement up.
                unit->push_back(MaxSdk::IsInterstitialReady(id));
                if (unit->back()) MaxSdk::ShowInterstitial(id);  // so that the next load is a new one
                // With a show length of 0 the show is over once the worker is idle, so the next
                // load does not meet one still running.
                Worker::WaitIdle();
            }
        }
        EXPECT_EQ(first, row.filled);
        EXPECT_EQ(second, row.filled);
    }
}

TEST_F(MaxSdkTest, FullScreenShowsRunTheirEventsInOrderOnTheSdksThread) {
    Listen<MaxSdkCallbacks::Interstitial>("inter");
    Listen<MaxSdkCallbacks::Rewarded>("rewarded");
    Profile::Set({{"appLovin", {{"showDurationMs", 50}, {"revenue", 0.5}, {"network", "Net"}}}});
    MaxSdk::LoadInterstitial("i");
    MaxSdk::LoadRewardedAd("r");
    Worker::WaitIdle();
    MaxSdk::ShowInterstitial("i");
    // Checked without waiting for the worker: the advertisement is given up within the show call
    // itself, not when its events arrive.
    EXPECT_FALSE(MaxSdk::IsInterstitialReady("i"));  // one advertisement, one show
    Elapse(50);                                      // the show's length
    MaxSdk::ShowRewardedAd("r");
    Elapse(50);
    // A show with nothing loaded is answered with a displayFailed event, code -24, rather than
    // with silence.
    MaxSdk::ShowRewardedAd("r");  // nothing loaded any more
    Worker::WaitIdle();
    // Revenue is reported right after the display, and the reward comes before the close. The
    // first show is over before the second starts, so the two groups do not mix.
    EXPECT_THAT(heard.events,
                ElementsAre("inter.loaded(i,INTER,Net,0.5)", "rewarded.loaded(r,REWARDED,Net,0.5)",
                            "inter.displayed(i,INTER,Net,0.5)", "inter.revenue(i,INTER,Net,0.5)",
                            "inter.hidden(i,INTER,Net,0.5)", "rewarded.displayed(r,REWARDED,Net,0.5)",
                            "rewarded.revenue(r,REWARDED,Net,0.5)", "rewarded.reward(coins,1)",
                            "rewarded.hidden(r,REWARDED,Net,0.5)", "rewarded.displayFailed(r,-24)"));
    EXPECT_FALSE(heard.onCallerThread);
}

TEST_F(MaxSdkTest, APlayerWhoSkipsClosesTheRewardedAdvertisementBeforeItsReward) {
    Listen<MaxSdkCallbacks::Rewarded>("rewarded");
    // The show earns its revenue even when the player skips, so only the reward line is absent
    // below. Network and revenue are not set here, which is why the lines carry the default
    // AppLovin and 0.0015.
    Profile::Set({{"appLovin", {{"showDurationMs", 0}, {"skipsRewarded", true}}}});
    MaxSdk::LoadRewardedAd("r");
    Worker::WaitIdle();
    MaxSdk::ShowRewardedAd("r");
    Worker::WaitIdle();
    EXPECT_THAT(heard.events, ElementsAre("rewarded.loaded(r,REWARDED,AppLovin,0.0015)",
                                          "rewarded.displayed(r,REWARDED,AppLovin,0.0015)",
                                          "rewarded.revenue(r,REWARDED,AppLovin,0.0015)",
                                          "rewarded.hidden(r,REWARDED,AppLovin,0.0015)"));
}

// With a window the advertisement is drawn and waits for the player's close; a rewarded one closed
// before its end pays nothing, and every event still comes on the SDK's thread.
class DrawnAdTest : public MaxSdkTest {
protected:
    // The base constructor has already reset the SDK. Enabling the overlay is what makes a show
    // draw a panel and wait for a click instead of ending by itself.
    DrawnAdTest() {
        Engine::Screen::SetSize(540, 960);
        Engine::Input::Reset();
        Engine::EventSystem::Reset();
        Engine::UISystem::EnsureHooked();
        Engine::ModalOverlay::SetEnabled(true);
    }
    // Runs before the base destructor, so the overlay is already off when the subscriptions, the
    // worker and the SDK are cleared.
    ~DrawnAdTest() override {
        Engine::ModalOverlay::SetEnabled(false);
        Engine::Input::Reset();
    }
    // The close button's centre on a 540 x 960 game area (screen points from the lower left).
    void ClickClose() {
        const glm::vec2 close{449.0f, 624.0f};
        Engine::Input::QueueMouseButton(0, true, close);
        // Press and release go into separate frames, as a real click would.
        world.Step();
        Engine::Input::QueueMouseButton(0, false, close);
        world.Step();
        // The close still has to reach the SDK and come back as events, so the caller can compare
        // the list straight after this.
        Settle(2);
    }
};

TEST_F(DrawnAdTest, ThePlayersCloseEndsTheAdvertisementAndOnlyAWatchedOnePays) {
    struct Case {
        const char* name;
        bool rewarded;
        // Measured against the show length of 2000 ms set below: 0.5 s is before the end, 2.5 s is
        // after it.
        double secondsBeforeClose;
        // Short event names; the loop adds the prefix and the advertisement's details.
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"rewarded skipped", true, 0.5, {"displayed", "revenue", "hidden"}},
        {"rewarded watched", true, 2.5, {"displayed", "revenue", "reward(coins,1)", "hidden"}},
        // Before its end an interstitial has no close button: the click lands on the backdrop.
        {"interstitial early", false, 0.5, {"displayed", "revenue"}},
        {"interstitial watched", false, 2.5, {"displayed", "revenue", "hidden"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MaxSdk::ResetForTests();
        // Subscriptions left from the previous case would write every event of the same kind a
        // second time.
        subscriptions.clear();
        heard.events.clear();
        if (c.rewarded)
            Listen<MaxSdkCallbacks::Rewarded>("ad");
        else
            Listen<MaxSdkCallbacks::Interstitial>("ad");
        Profile::Set({{"appLovin", {{"showDurationMs", 2000}, {"revenue", 0.5}, {"network", "Net"}}}});
        c.rewarded ? MaxSdk::LoadRewardedAd("u") : MaxSdk::LoadInterstitial("u");
        Settle();
        // Drops the line for the load, so the comparison starts with the display.
        heard.events.clear();
        c.rewarded ? MaxSdk::ShowRewardedAd("u") : MaxSdk::ShowInterstitial("u");
        Settle(2);
        world.StepSeconds(c.secondsBeforeClose);
        ClickClose();
        std::vector<std::string> expected;
        // "displayed" grows into "ad.displayed(u,REWARDED,Net,0.5)", while the reward entry
        // already has its own values and only gets the prefix. The test for "reward" does not
        // catch "revenue", as the two part at the third letter.
        for (const auto& e : c.expected)
            expected.push_back(e.starts_with("reward")
                                   ? "ad." + e
                                   : "ad." + e + "(u," + (c.rewarded ? "REWARDED" : "INTER") + ",Net,0.5)");
        EXPECT_EQ(heard.events, expected);
        EXPECT_FALSE(heard.onCallerThread);
        // The panel is gone once the advertisement has been hidden.
        world.Step();
        // Every case that closes ends with the hidden event, so the last expected line tells
        // whether the panel should be gone. Only the early interstitial keeps it.
        const bool hidden = expected.back().starts_with("ad.hidden");
        auto* panel = world.scene().Find("ModalOverlay");
        EXPECT_EQ(panel == nullptr, hidden);
        // The panel left open by the early interstitial is removed by hand, or the next case could
        // find it or click on it.
        if (panel) world.scene().Destroy(*panel);
        world.Step();
    }
}

TEST_F(MaxSdkTest, NoFillAndFailedDisplaysCarryTheirCodes) {
    Listen<MaxSdkCallbacks::Interstitial>("inter");
    Profile::Set({{"appLovin", {{"fillRate", 0.0}}}});
    MaxSdk::LoadInterstitial("i");
    Worker::WaitIdle();
    // This profile replaces the earlier one instead of adding to it: the fill rate of 0 no longer
    // applies, so the second load succeeds and only its display fails.
    Profile::Set({{"appLovin", {{"displayFails", true}}}});
    MaxSdk::LoadInterstitial("i");
    Worker::WaitIdle();
    MaxSdk::ShowInterstitial("i");
    Worker::WaitIdle();
    EXPECT_THAT(heard.events,
                ElementsAre("inter.loadFailed(i,204,No Fill)", "inter.loaded(i,INTER,AppLovin,0.0015)",
                            "inter.displayFailed(i,-23)"));
    // A failed display uses the advertisement up just as a successful one does. Its code is -23,
    // unlike the -24 for a unit with nothing loaded.
    EXPECT_FALSE(MaxSdk::IsInterstitialReady("i"));
}

// The plug-in's reports, as a BannerCallback object on our side hears them.
class RecordingCallback final : public Sdk::Android::AndroidJavaProxy {
public:
    RecordingCallback() : AndroidJavaProxy(Sdk::Android::BannerCallbackInterface) {
        for (const char* method : {"onBannerShow", "onBannerHide", "onBannerLoaded", "onBannerClicked",
                                   "onBannerFailedLoad", "onAdRevenue", "onAdExpanded", "onAdCollapsed"}) {
            // One handler body serves all the methods; each copy keeps the pointer to its own
            // name, which is a literal and stays valid after the loop.
            Implement(method, [this, method](const Sdk::Android::JavaArgs& args) -> Sdk::Android::JavaValue {
                std::string line = method;
                for (const auto& a : args) {
                    // Integers are written by value and everything else through its description,
                    // so sizes can be compared exactly, as in "onAdExpanded 720 150", while a
                    // revenue report reads "onAdRevenue String double String".
                    const auto* n = std::get_if<std::int32_t>(&a);
                    line += " " + (n ? std::to_string(*n) : Sdk::Android::DescribeValue(a));
                }
                heard.Add(line);
                return {};
            });
        }
    }
    // Separate from the fixture's own list, so the plug-in's reports are not mixed with events
    // heard through Listen.
    Heard heard;
};

TEST_F(MaxSdkTest, TheBannerPluginReportsItsBannerThroughTheCallbackObject) {
    Profile::Set({{"appLovin", {{"bannerWidthPx", 720}, {"bannerHeightPx", 150}}}});
    auto callback = std::make_shared<RecordingCallback>();
    Sdk::Android::AndroidJavaClass plugin(Sdk::Android::BannerPluginClass);
    // The callback is registered before the banner is created, so that the report of its load has
    // somewhere to go.
    plugin.CallStatic("setupCallback", callback);
    plugin.CallStatic("createBanner", "unit-b", true);
    // Waiting after each call keeps the reports of creating, showing and hiding apart, which makes
    // their order in the list certain.
    Worker::WaitIdle();
    plugin.CallStatic("showBanner");
    Worker::WaitIdle();
    plugin.CallStatic("hideBanner");
    Worker::WaitIdle();
    EXPECT_THAT(
        callback->heard.events,
        ElementsAre("onBannerLoaded String", "onAdRevenue String double String", "onBannerShow String",
                    "onAdExpanded 720 150", "onBannerHide String", "onAdCollapsed"));
    EXPECT_FALSE(callback->heard.onCallerThread);
    // The unit has to be a string; an int matches no overload, and the exception reaches the
    // caller directly.
    EXPECT_THROW(plugin.CallStatic("createBanner", 5, true), Sdk::Android::JavaException);
}

}  // namespace
