/*
 * Runs the ads provider against a scripted SDK and checks what comes out of the XAds facade. SDK
 * events are raised on the SDK's thread, wait in a queue, and reach the facade's listeners when
 * the main thread steps a frame; SDK calls made in the other direction are read back from a log.
 * The order of set-up matters: device settings come before the provider starts, and the event
 * record is created after that, so start-up loads stay out of it. The last test drives one
 * interstitial object directly, without the facade.
 */
#include "Porthex/Dependencies/AppLovin/AppLovinTest.h"

#include "Porthex/Core/Runtime/Configs/PorthexConfig.h"
#include "Porthex/Dependencies/AppLovin/Mobile/Runtime/AppLovinInterstitial.h"

#include "engine/Core/Resources.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

using Porthex::Dependencies::AppLovin::Mobile::Runtime::AppLovinAdsProvider;
using Porthex::Dependencies::AppLovin::Mobile::Runtime::AppLovinInterstitial;
using Porthex::Modules::Ads::AdRevenue;
using Porthex::Modules::Ads::IInterstitial;
using Porthex::Modules::Ads::XAds;
using namespace Sdk::AppLovinMax;
using testing::ElementsAre;
using testing::IsEmpty;

class AppLovinAdsProviderTest : public Testing::AppLovinTest {};

// Events are raised with the unit "u" while this info says "unit-7". The expected revenue lines
// show unit-7, so the reported unit is taken from the info and not from the event's first
// argument.
const AdInfo Info{"unit-7", "INTER", "Mintegral", "", 0.25};
// The facade reports the message before the code, so this becomes "OnLoadFailed(boom,-7)".
const ErrorInfo Failure{-7, "boom"};

// One SDK event and the facade lines it must cause, in order. An empty expected list means that
// the event must stay silent, and a failed display causes two lines: the show error, then a load
// failure.
struct SdkEventRow {
    const char* name;
    std::function<void()> raise;  // on the SDK's thread
    std::vector<std::string> expected;
};

// Every SDK event reaches the facade only through the main-thread queue, translated as the kind says.
TEST_F(AppLovinAdsProviderTest, EverySdkEventReachesTheFacadeOnTheMainThread) {
    using I = MaxSdkCallbacks::Interstitial;
    using R = MaxSdkCallbacks::Rewarded;
    using B = MaxSdkCallbacks::Banner;
    // The rewarded and banner revenue rows get their own infos, so a value mixed up between ad
    // kinds would show in the expected text. Their lambdas copy these locals, while the others
    // need no capture because Info and Failure live at namespace scope.
    const AdInfo rewardedInfo{"unit-8", "REWARDED", "Unity", "", 1.5};
    const AdInfo bannerInfo{"unit-9", "BANNER", "AdMob", "", 0.001};
    const std::vector<SdkEventRow> rows = {
        {"interstitial loaded", [] { I::OnAdLoadedEvent.Raise("u", Info); }, {"Interstitial.OnLoaded"}},
        {"interstitial load failed",
         [] { I::OnAdLoadFailedEvent.Raise("u", Failure); },
         {"Interstitial.OnLoadFailed(boom,-7)"}},
        {"interstitial displayed", [] { I::OnAdDisplayedEvent.Raise("u", Info); }, {"Interstitial.OnShow"}},
        {"interstitial clicked", [] { I::OnAdClickedEvent.Raise("u", Info); }, {"Interstitial.OnClicked"}},
        {"interstitial hidden", [] { I::OnAdHiddenEvent.Raise("u", Info); }, {"Interstitial.OnClose"}},
        {"interstitial display failed",
         [] { I::OnAdDisplayFailedEvent.Raise("u", Failure, Info); },
         {"Interstitial.OnShowError", "Interstitial.OnLoadFailed(boom,-7)"}},
        {"interstitial revenue",
         [] { I::OnAdRevenuePaidEvent.Raise("u", Info); },
         {"Interstitial.OnAdRevenue(0.25,Mintegral,unit-7,INTER,USD)"}},
        {"rewarded loaded", [] { R::OnAdLoadedEvent.Raise("u", Info); }, {"Rewarded.OnLoaded"}},
        {"rewarded load failed",
         [] { R::OnAdLoadFailedEvent.Raise("u", Failure); },
         {"Rewarded.OnLoadFailed(boom,-7)"}},
        {"rewarded displayed", [] { R::OnAdDisplayedEvent.Raise("u", Info); }, {"Rewarded.OnShow"}},
        {"rewarded clicked", [] { R::OnAdClickedEvent.Raise("u", Info); }, {"Rewarded.OnClicked"}},
        {"rewarded hidden", [] { R::OnAdHiddenEvent.Raise("u", Info); }, {"Rewarded.OnClose"}},
        {"rewarded display failed",
         [] { R::OnAdDisplayFailedEvent.Raise("u", Failure, Info); },
         {"Rewarded.OnShowError", "Rewarded.OnLoadFailed(boom,-7)"}},
        {"rewarded reward",
         [] {
             // The expected line carries neither the label "gems" nor the amount 5; the facade's
             // event is checked just for having happened.
             R::OnAdReceivedRewardEvent.Raise("u", Reward{"gems", 5}, Info);
         },
         {"Rewarded.OnReceivedReward"}},
        {"rewarded revenue",
         [=] { R::OnAdRevenuePaidEvent.Raise("u", rewardedInfo); },
         {"Rewarded.OnAdRevenue(1.5,Unity,unit-8,REWARDED,USD)"}},
        {"banner loaded", [] { B::OnAdLoadedEvent.Raise("u", Info); }, {"Banner.OnLoaded"}},
        {"banner load failed",
         [] { B::OnAdLoadFailedEvent.Raise("u", Failure); },
         {"Banner.OnLoadFailed(boom,-7)"}},
        {"banner clicked", [] { B::OnAdClickedEvent.Raise("u", Info); }, {"Banner.OnClicked"}},
        {"banner revenue",
         [=] { B::OnAdRevenuePaidEvent.Raise("u", bannerInfo); },
         {"Banner.OnAdRevenue(0.001,AdMob,unit-9,BANNER,USD)"}},
        // The SDK banner opening full screen only moves the flag.
        {"banner expanded", [] { B::OnAdExpandedEvent.Raise("u", Info); }, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        NextCase();
        Device({{"platform", "Desktop"}});
        StartProvider();
        // Created anew for each row after the provider has started, so its lines hold nothing from
        // start-up or from an earlier row.
        Testing::AdsEventRecord record;
        OnSdkThread(row.raise);
        // The event has been raised but no frame has run, so a line here would mean that the
        // translation happened on the SDK's thread.
        EXPECT_THAT(record.lines, IsEmpty()) << "translated before the main thread had a frame";
        world.Step();
        EXPECT_EQ(record.lines, row.expected);
        EXPECT_FALSE(record.offMainThread);
    }
}

// Follows the flag through both directions. The size stays 0 during expansion and no facade event
// is raised, so a listener isn't told of the change; code that needs it has to ask IsExpanded.
TEST_F(AppLovinAdsProviderTest, SdkBannerExpansionMovesOnlyTheFlag) {
    Device({{"platform", "Desktop"}});
    StartProvider();
    Testing::AdsEventRecord record;
    OnSdkThread([] { MaxSdkCallbacks::Banner::OnAdExpandedEvent.Raise("u", Info); });
    world.Step();
    EXPECT_TRUE(XAds::Banner::IsExpanded());
    EXPECT_EQ(XAds::Banner::GetSize(), 0);
    OnSdkThread([] { MaxSdkCallbacks::Banner::OnAdCollapsedEvent.Raise("u", Info); });
    world.Step();
    EXPECT_FALSE(XAds::Banner::IsExpanded());
    EXPECT_THAT(record.lines, IsEmpty());
}

// Shows that a rewarded view ends its request through onRewarded alone. The facade still raises
// Rewarded.OnClose, but the onClose passed to Show is not called once the reward was granted.
TEST_F(AppLovinAdsProviderTest, RewardThenCloseGrantsOnlyTheRewardAndReloads) {
    Device({{"appLovin", {{"showDurationMs", 200}, {"revenue", 0.5}, {"network", "Vungle"}}}});
    StartProvider();
    Testing::AdsEventRecord record;
    std::vector<std::string> heard;
    XAds::Rewarded::Show(
        std::nullopt, [&] { heard.push_back("onRewarded"); }, [&] { heard.push_back("onClose"); },
        [&] { heard.push_back("onShowError"); });
    // The fifth line is the OnLoaded of the reload, after show, revenue, reward and close. Waiting
    // for it lets the whole cycle finish before anything is compared.
    ASSERT_TRUE(PumpUntil([&] { return record.lines.size() >= 5; }));
    EXPECT_THAT(heard, ElementsAre("onRewarded"));
    EXPECT_THAT(record.lines,
                ElementsAre("Rewarded.OnShow",
                            "Rewarded.OnAdRevenue(0.5,Vungle,rewarded-unit-placeholder,REWARDED,USD)",
                            "Rewarded.OnReceivedReward", "Rewarded.OnClose", "Rewarded.OnLoaded"));
    // The first load at start-up, then the reload that the close asked for.
    EXPECT_THAT(SdkCalls("LoadRewardedAd"),
                ElementsAre("rewarded-unit-placeholder", "rewarded-unit-placeholder"));
    EXPECT_TRUE(XAds::Rewarded::IsReady());
}

// A failed display is passed on as a show error and then as a load failure with the same message
// and code, which puts it on the same retry path as a failed load.
TEST_F(AppLovinAdsProviderTest, DisplayFailureEndsTheRequestAndReloadsAfterTheRetryWait) {
    Device({{"appLovin", {{"displayFails", true}}}});
    StartProvider();
    Testing::AdsEventRecord record;
    int errors = 0;
    XAds::Interstitial::Show(std::nullopt, {}, [&] { ++errors; });
    Pump(2);
    EXPECT_EQ(errors, 1);
    EXPECT_THAT(record.lines, ElementsAre("Interstitial.OnShowError",
                                          "Interstitial.OnLoadFailed(Ad failed to display,-23)"));
    // The retry waits 2 s of unscaled time after the first failure in a row.
    EXPECT_EQ(SdkCalls("LoadInterstitial").size(), 1u);
    // 1.9 s is still short of the 2 s wait; the further 0.2 s brings it to 2.1 s and the second
    // load appears.
    world.StepSeconds(1.9);
    EXPECT_EQ(SdkCalls("LoadInterstitial").size(), 1u);
    world.StepSeconds(0.2);
    EXPECT_EQ(SdkCalls("LoadInterstitial").size(), 2u);
}

TEST_F(AppLovinAdsProviderTest, AnSdkThatNeverInitialisesLeavesTheFacadeRefusingShows) {
    Device({{"appLovin", {{"initialises", false}}}});
    auto provider = std::make_shared<AppLovinAdsProvider>();
    // Initialisation doesn't complete here, so the task is let go instead of awaited, and a fixed
    // number of frames gives it the chance to finish wrongly.
    XAds::InitWith(provider).Forget();
    Pump(30);
    EXPECT_FALSE(XAds::IsInitialized());
    EXPECT_EQ(provider->GetBanner(), nullptr);
    EXPECT_EQ(provider->GetInterstitial(), nullptr);
    EXPECT_EQ(provider->GetRewarded(), nullptr);
    int errors = 0;
    // The error callback must run inside Show itself, since no frame is stepped before the count
    // is checked. The other callbacks are left empty.
    XAds::Rewarded::Show(std::nullopt, {}, {}, [&] { ++errors; });
    EXPECT_EQ(errors, 1);
}

TEST_F(AppLovinAdsProviderTest, MissingUnitIdsReachTheSdkAsEmptyText) {
    // Kept so that the root can be restored before the temporary folder is removed at the end of
    // the test.
    const auto previousRoot = Engine::Resources::Root();
    Testing::TempFolder root;
    std::filesystem::create_directories(root.path() / "Resources" / "Porthex");
    std::ofstream(root.path() / "Resources" / "Porthex" / "PorthexConfig.json")
        << R"({"AppMetricaApiKey": "k"})";
    Engine::Resources::SetRoot(root.path());
    // Drops any configuration already loaded, so that starting the provider reads the file without
    // unit ids.
    Porthex::Core::Runtime::Configs::PorthexConfig::ResetForTests();
    StartProvider();
    // The unit ids have been read by now, so the root goes back at once. The second reset keeps
    // the temporary file's values from leaking into later reads.
    Engine::Resources::SetRoot(previousRoot);
    Porthex::Core::Runtime::Configs::PorthexConfig::ResetForTests();

    EXPECT_THAT(SdkCalls("LoadInterstitial"), ElementsAre(""));
    EXPECT_THAT(SdkCalls("LoadRewardedAd"), ElementsAre(""));
    EXPECT_TRUE(XAds::Interstitial::IsReady());
    // A missing key answers its default silently, so absent unit ids leave no warning in the log.
    EXPECT_EQ(world.log().Count(Engine::LogLevel::Warning), 0);
}

// Unlike the tests above, this one creates no provider itself: the startup hook has to do that,
// and initialisation and loading are then pumped in turn.
TEST_F(AppLovinAdsProviderTest, TheStartupHookBuildsTheFacadeOverTheMediationSdk) {
    RunStartupHooks();
    ASSERT_TRUE(PumpUntil([] { return XAds::IsInitialized(); }));
    ASSERT_TRUE(PumpUntil([] { return XAds::Interstitial::IsReady() && XAds::Rewarded::IsReady(); }));
    // Started once, with no ad units named up front.
    const auto init = SdkLines("InitializeSdk");
    // Stops the test on any other count, because init[0] is read next.
    ASSERT_EQ(init.size(), 1u);
    EXPECT_EQ(init[0].at("adUnitIds"), Engine::Json::array());
    EXPECT_THAT(SdkCalls("LoadInterstitial"), ElementsAre("interstitial-unit-placeholder"));
}

// A recording sink for one interstitial object, without the facade.
class RecordingInterstitialCallbacks final : public IInterstitial::IInterstitialCallbacks {
public:
    // The sink keeps method names and drops their arguments, as the test below compares just which
    // calls arrive and in what order.
    void OnAdRevenue(const AdRevenue&) override { calls.push_back("OnAdRevenue"); }
    void OnLoaded() override { calls.push_back("OnLoaded"); }
    void OnLoadFailed(const std::string&, int) override { calls.push_back("OnLoadFailed"); }
    void OnShowError() override { calls.push_back("OnShowError"); }
    void OnClicked() override { calls.push_back("OnClicked"); }
    void OnShow() override { calls.push_back("OnShow"); }
    void OnClose() override { calls.push_back("OnClose"); }
    std::vector<std::string> calls;
};

// Covers both ends of the object's life: before callbacks are set, and after it is destroyed with
// an event still queued. No provider is started, so this object's own subscriptions are what the
// final count measures.
TEST_F(AppLovinAdsProviderTest, EventsBeforeCallbacksAreDroppedAndNoneOutliveTheObject) {
    auto interstitial = std::make_unique<AppLovinInterstitial>("unit");
    OnSdkThread([] { MaxSdkCallbacks::Interstitial::OnAdLoadedEvent.Raise("unit", Info); });
    world.Step();  // dropped: no callbacks yet

    auto callbacks = std::make_shared<RecordingInterstitialCallbacks>();
    interstitial->SetCallbacks(callbacks);
    // The object was made for "unit", yet this event for "other-unit" is delivered: events are not
    // filtered by unit id. The earlier load doesn't turn up either, so dropped events are not
    // replayed when callbacks arrive.
    OnSdkThread([] { MaxSdkCallbacks::Interstitial::OnAdClickedEvent.Raise("other-unit", Info); });
    world.Step();
    EXPECT_THAT(callbacks->calls, ElementsAre("OnClicked"));

    // Queued for the main thread, then the object goes before the frame that would deliver it.
    OnSdkThread([] { MaxSdkCallbacks::Interstitial::OnAdHiddenEvent.Raise("unit", Info); });
    // Destroying the object must both unsubscribe it and disarm what it queued. The test holds its
    // own reference to the callbacks, so a late OnClose would still be seen in the list.
    interstitial.reset();
    world.Step();
    EXPECT_THAT(callbacks->calls, ElementsAre("OnClicked"));
    EXPECT_EQ(MaxSdkCallbacks::Interstitial::OnAdHiddenEvent.Count(), 0u);
}

}  // namespace
