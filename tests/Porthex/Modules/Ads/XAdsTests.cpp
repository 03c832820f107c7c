/*
 * Checks the advertising facade against a fake provider: start-up order, how show requests end,
 * retries after failed loads, and the banner's separate rules. Provider calls, facade events and
 * the callbacks of single requests all go into one journal, so most tests compare order and
 * content together. The fixture subscribes its recorders before a test calls Start(). After that a
 * test plays the mediation SDK by calling the callbacks that the facade gave to the provider, and
 * steps the world where time matters.
 */
#include "Porthex/Modules/Ads/XAds.h"

#include "Porthex/Modules/Ads/FakeAdsProvider.h"
#include "support/TestWorld.h"

#include "engine/Core/Time.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using Porthex::Modules::Ads::AdPlace;
using Porthex::Modules::Ads::XAds;
using testing::ElementsAre;
using testing::ElementsAreArray;
using Testing::FakeAdsProvider;

enum class Kind { Interstitial, Rewarded };

// These match the journal prefixes of the fake provider, so a name with ".Show" added finds the
// provider's entry.
const char* Name(Kind kind) {
    return kind == Kind::Interstitial ? "interstitial" : "rewarded";
}

class AdsTest : public Testing::WorldTest {
protected:
    void SetUp() override {
        // The facade is static, so its state is reset before each test and again after it.
        XAds::ResetForTests();
        provider = std::make_shared<FakeAdsProvider>();
        journal = provider->journal;
        RecordEvents();
    }
    void TearDown() override { XAds::ResetForTests(); }

    void Start() { XAds::InitWith(provider).Forget(); }

    // The facade's events go to the same journal as the provider's calls.
    void RecordEvents() {
        // Capitals tell the sources apart: "Rewarded.OnClose" is a facade event, "rewarded.Load" a
        // provider call, and "request.onClose" the callback of one request.
        auto record = [this](std::string line) { return [this, line] { journal->push_back(line); }; };
        XAds::Interstitial::OnClose.Subscribe(record("Interstitial.OnClose"));
        XAds::Interstitial::OnShowError.Subscribe(record("Interstitial.OnShowError"));
        XAds::Interstitial::OnLoadFailed.Subscribe(
            [this](const std::string&, int) { journal->push_back("Interstitial.OnLoadFailed"); });
        XAds::Rewarded::OnClose.Subscribe(record("Rewarded.OnClose"));
        XAds::Rewarded::OnShowError.Subscribe(record("Rewarded.OnShowError"));
        XAds::Rewarded::OnReceivedReward.Subscribe(record("Rewarded.OnReceivedReward"));
        XAds::Rewarded::OnLoadFailed.Subscribe(
            [this](const std::string&, int) { journal->push_back("Rewarded.OnLoadFailed"); });
    }

    // A show request whose callbacks write "<tag>.onClose" ... to the journal.
    void Show(Kind kind, std::optional<AdPlace> place = std::nullopt, const std::string& tag = "request") {
        auto note = [this, tag](const char* what) {
            // The text is captured by value, because the callback can run long after Show() has
            // returned.
            return [this, line = tag + "." + what] { journal->push_back(line); };
        };
        if (kind == Kind::Interstitial)
            XAds::Interstitial::Show(place, note("onClose"), note("onShowError"));
        else
            XAds::Rewarded::Show(place, note("onRewarded"), note("onClose"), note("onShowError"));
    }

    // The journal after the last entry equal to `marker`.
    std::vector<std::string> After(const std::string& marker) const {
        // Searches from the end, and base() of a reverse iterator points just past the match. For
        // the journal a, m, b, m, c and the marker m this returns only c. If the marker is absent,
        // the whole journal is returned.
        auto it = std::find(journal->rbegin(), journal->rend(), marker);
        return {it.base(), journal->end()};
    }
    int CountOf(const std::string& prefix) const {
        // Matches only at the start of an entry, so "request." counts every outcome of that
        // request and no facade event.
        return static_cast<int>(std::count_if(journal->begin(), journal->end(),
                                              [&](const std::string& s) { return s.rfind(prefix, 0) == 0; }));
    }

    // A reference to the fake's own list, so its size grows as the facade requests more loads.
    std::vector<double>& LoadTimes(Kind kind) {
        return kind == Kind::Interstitial ? provider->interstitial->loadTimes : provider->rewarded->loadTimes;
    }
    // Needs a started facade, since the callbacks are null before that.
    void Fail(Kind kind) {
        if (kind == Kind::Interstitial)
            provider->interstitial->callbacks->OnLoadFailed("no fill", 204);
        else
            provider->rewarded->callbacks->OnLoadFailed("no fill", 204);
    }
    void Loaded(Kind kind) {
        if (kind == Kind::Interstitial)
            provider->interstitial->callbacks->OnLoaded();
        else
            provider->rewarded->callbacks->OnLoaded();
    }

    std::shared_ptr<FakeAdsProvider> provider;
    std::shared_ptr<Testing::Journal> journal;
};

TEST_F(AdsTest, StartUpSetsEachKindUpBeforeItsFirstLoadAndThenBecomesReady) {
    // Three frames pass without a single journal entry: the facade touches no advertisement until
    // the provider has finished.
    provider->instant = false;
    Start();
    world.Step(3);
    EXPECT_FALSE(XAds::IsInitialized());
    EXPECT_TRUE(journal->empty());

    provider->Finish();
    // Ready without another frame, as the start-up code resumes inside Finish().
    EXPECT_TRUE(XAds::IsInitialized());
    // Each kind gets its callbacks before its first load, so the result of that load has someone
    // to hear it.
    EXPECT_THAT(*journal, ElementsAre("banner.SetCallbacks", "banner.Load", "interstitial.SetCallbacks",
                                      "interstitial.Load", "rewarded.SetCallbacks", "rewarded.Load"));
}

// Provider callbacks after an accepted show, as the mediation SDK would deliver them.
enum class Step { Reward, Close, ShowError, DisplayFailure };

// Display failure stands for two callbacks in a row, a show error and then a failed load.
// `expected` includes loads that the facade asks for in reply.
struct ShowScript {
    const char* name;
    Kind kind;
    std::vector<Step> steps;
    std::vector<std::string> expected;  // journal after the provider's Show
    bool reloadAfterBackOff;
};

// GoogleTest finds this overload by the argument's type and uses it to print the parameter.
void PrintTo(const ShowScript& s, std::ostream* os) {
    *os << s.name;
}

class AdsShowScriptTest : public AdsTest, public testing::WithParamInterface<ShowScript> {};

TEST_P(AdsShowScriptTest, RequestHearsOnlyTheFirstOutcomeInOrder) {
    const auto& script = GetParam();
    Start();
    Show(script.kind);
    // The provider's show is the last entry, so the facade raised nothing of its own after
    // accepting the request.
    ASSERT_EQ(journal->back(), std::string(Name(script.kind)) + ".Show");

    double failedAt = 0.0;
    for (Step step : script.steps) {
        if (script.kind == Kind::Rewarded) {
            auto& c = provider->rewarded->callbacks;
            if (step == Step::Reward) c->OnReceivedReward();
            if (step == Step::Close) c->OnClose();
            if (step == Step::ShowError) c->OnShowError();
            if (step == Step::DisplayFailure) {
                c->OnShowError();
                c->OnLoadFailed("display failed", -23);
            }
        } else {
            auto& c = provider->interstitial->callbacks;
            if (step == Step::Close) c->OnClose();
            if (step == Step::ShowError) c->OnShowError();
            if (step == Step::DisplayFailure) {
                c->OnShowError();
                c->OnLoadFailed("display failed", -23);
            }
        }
        // No frame passes inside the loop, so this is also the time of a failure reported in the
        // last step.
        failedAt = Engine::Time::unscaledTimeAsDouble();
    }
    EXPECT_THAT(After(std::string(Name(script.kind)) + ".Show"), ElementsAreArray(script.expected));

    const auto loadsBefore = LoadTimes(script.kind).size();
    // Longer than the longest retry wait of 64 seconds, so a late callback or an unwanted load
    // would show up. A retried load gets no answer here, so there is only one.
    world.StepSeconds(70);
    EXPECT_EQ(CountOf("request."), 1) << "a request ends through one callback at most";
    if (script.reloadAfterBackOff) {
        ASSERT_EQ(LoadTimes(script.kind).size(), loadsBefore + 1);
        // The first wait is 2 seconds. A retry can start only on a frame, hence the allowance of
        // one and a half frames.
        EXPECT_NEAR(LoadTimes(script.kind).back() - failedAt, 2.0, Testing::TestWorld::FrameDelta * 1.5);
    } else {
        EXPECT_EQ(LoadTimes(script.kind).size(), loadsBefore);
    }
}

// The first outcome settles the request: after a close, a later reward still raises the event but
// no longer calls onRewarded. Closing asks for the next load before the close event is raised. A
// show error alone asks for no load, and in a display failure the failed load that follows it
// starts the retry wait instead.
INSTANTIATE_TEST_SUITE_P(
    Sequences, AdsShowScriptTest,
    testing::Values(
        ShowScript{"RewardThenClose",
                   Kind::Rewarded,
                   {Step::Reward, Step::Close},
                   {"Rewarded.OnReceivedReward", "request.onRewarded", "rewarded.Load", "Rewarded.OnClose"},
                   false},
        ShowScript{"CloseThenReward",
                   Kind::Rewarded,
                   {Step::Close, Step::Reward},
                   {"rewarded.Load", "Rewarded.OnClose", "request.onClose", "Rewarded.OnReceivedReward"},
                   false},
        ShowScript{"ShowErrorThenClose",
                   Kind::Rewarded,
                   {Step::ShowError, Step::Close},
                   {"Rewarded.OnShowError", "request.onShowError", "rewarded.Load", "Rewarded.OnClose"},
                   false},
        ShowScript{"RewardedDisplayFailure",
                   Kind::Rewarded,
                   {Step::DisplayFailure},
                   {"Rewarded.OnShowError", "request.onShowError", "Rewarded.OnLoadFailed"},
                   true},
        ShowScript{"InterstitialClose",
                   Kind::Interstitial,
                   {Step::Close},
                   {"interstitial.Load", "Interstitial.OnClose", "request.onClose"},
                   false},
        ShowScript{"InterstitialDisplayFailure",
                   Kind::Interstitial,
                   {Step::DisplayFailure},
                   {"Interstitial.OnShowError", "request.onShowError", "Interstitial.OnLoadFailed"},
                   true}),
    [](const auto& info) { return std::string(info.param.name); });

// Requests the facade cannot serve end at once through their own callback, with no show and no load.
enum class Situation {
    NoProvider,
    ProviderNotReady,
    NothingLoaded,
    PlaceNotRegistered,
    PlaceWithoutList,
    AdsOff
};

// `callback` is the ending written after "request.", while `event` is the full journal entry of
// the facade's own event.
struct Refusal {
    const char* name;
    Situation situation;
    Kind kind;
    const char* callback;
    const char* event;
};

void PrintTo(const Refusal& r, std::ostream* os) {
    *os << r.name;
}

class AdsRefusalTest : public AdsTest, public testing::WithParamInterface<Refusal> {};

TEST_P(AdsRefusalTest, AnswersAtOnceThroughItsOwnCallback) {
    const auto& row = GetParam();
    std::optional<AdPlace> place;
    switch (row.situation) {
        // Start() is not called, so the facade has no provider at all.
        case Situation::NoProvider:
            break;
        case Situation::ProviderNotReady:
            // Must come before Start(), which runs the provider's Init(). The provider is then
            // known to the facade but never finishes.
            provider->instant = false;
            Start();
            break;
        case Situation::NothingLoaded:
            Start();
            // The first loads have been requested, but the provider reports neither kind as ready.
            provider->interstitial->ready = provider->rewarded->ready = false;
            break;
        case Situation::PlaceNotRegistered:
            Start();
            XAds::AdPlaces = std::vector{AdPlace("menu")};
            place = AdPlace("shop");
            break;
        case Situation::PlaceWithoutList:
            Start();
            // No list of places is set, and a request that names a place is then refused, not let
            // through.
            place = AdPlace("menu");
            break;
        case Situation::AdsOff:
            Start();
            XAds::AdsEnabled = false;
            break;
    }
    // Counted after the setup, because starting the facade requests a load of its own.
    const auto loadsBefore = LoadTimes(row.kind).size();
    // Drops the start-up entries, so the exact match below also proves that the provider's Show
    // was not called.
    journal->clear();

    EXPECT_NO_THROW(Show(row.kind, place));
    // The event comes first, then the request's callback, both before Show() returns.
    EXPECT_THAT(*journal, ElementsAre(row.event, std::string("request.") + row.callback));
    // Gives a delayed second answer or a load the time to appear.
    world.StepSeconds(1);
    EXPECT_EQ(CountOf("request."), 1);
    EXPECT_EQ(LoadTimes(row.kind).size(), loadsBefore) << "a refusal requests no load";
}

// Turned-off advertisements end a request with onClose, as if one had been shown and closed, while
// every other situation here ends with onShowError. For a rewarded request this still means no
// reward.
INSTANTIATE_TEST_SUITE_P(
    Situations, AdsRefusalTest,
    testing::Values(Refusal{"RewardedNoProvider", Situation::NoProvider, Kind::Rewarded, "onShowError",
                            "Rewarded.OnShowError"},
                    Refusal{"RewardedNotReady", Situation::ProviderNotReady, Kind::Rewarded, "onShowError",
                            "Rewarded.OnShowError"},
                    Refusal{"RewardedNothingLoaded", Situation::NothingLoaded, Kind::Rewarded, "onShowError",
                            "Rewarded.OnShowError"},
                    Refusal{"RewardedPlaceNotRegistered", Situation::PlaceNotRegistered, Kind::Rewarded,
                            "onShowError", "Rewarded.OnShowError"},
                    Refusal{"RewardedPlaceWithoutList", Situation::PlaceWithoutList, Kind::Rewarded,
                            "onShowError", "Rewarded.OnShowError"},
                    Refusal{"RewardedAdsOff", Situation::AdsOff, Kind::Rewarded, "onClose",
                            "Rewarded.OnClose"},
                    Refusal{"InterstitialNoProvider", Situation::NoProvider, Kind::Interstitial,
                            "onShowError", "Interstitial.OnShowError"},
                    Refusal{"InterstitialNotReady", Situation::ProviderNotReady, Kind::Interstitial,
                            "onShowError", "Interstitial.OnShowError"},
                    Refusal{"InterstitialNothingLoaded", Situation::NothingLoaded, Kind::Interstitial,
                            "onShowError", "Interstitial.OnShowError"},
                    Refusal{"InterstitialPlaceNotRegistered", Situation::PlaceNotRegistered,
                            Kind::Interstitial, "onShowError", "Interstitial.OnShowError"},
                    Refusal{"InterstitialAdsOff", Situation::AdsOff, Kind::Interstitial, "onClose",
                            "Interstitial.OnClose"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsTest, RegisteredPlaceIsShown) {
    Start();
    XAds::AdPlaces = std::vector{AdPlace("menu"), AdPlace("shop")};
    // The place is second in the list, so the whole list must be searched and not just its first
    // entry.
    Show(Kind::Rewarded, AdPlace("shop"));
    EXPECT_EQ(journal->back(), "rewarded.Show");
}

// Retry delays in seconds after each failure, for a run of load results.
struct BackOff {
    const char* name;
    // Successes add nothing to `delays`, so that list has one entry for each false value here.
    std::vector<bool> loadSucceeds;  // the outcome of each load, starting with the first one
    std::vector<double> delays;      // expected wait before each retry
};

void PrintTo(Kind kind, std::ostream* os) {
    *os << Name(kind);
}
void PrintTo(const BackOff& b, std::ostream* os) {
    *os << b.name;
}

// The parameter is a pair, so each run of results is tried on both full-screen kinds.
class AdsBackOffTest : public AdsTest, public testing::WithParamInterface<std::tuple<Kind, BackOff>> {};

TEST_P(AdsBackOffTest, RetryWaitsGrowInUnscaledSeconds) {
    // Named, not bound: clang 14 (the static checks) cannot capture a structured binding.
    const Kind kind = std::get<0>(GetParam());
    const BackOff row = std::get<1>(GetParam());
    Start();
    Engine::Time::SetTimeScale(0.0f);  // a paused game must not hold the retries
    std::vector<double> delays;
    for (bool succeeds : row.loadSucceeds) {
        // A success needs no wait, but it must put the next delay back to 2 seconds.
        if (succeeds) {
            Loaded(kind);
            continue;
        }
        // Both values are taken before the failure is reported, so the retry is recognized as the
        // first load beyond this count and timed from the failure.
        const auto loads = LoadTimes(kind).size();
        const double failedAt = Engine::Time::unscaledTimeAsDouble();
        Fail(kind);
        ASSERT_TRUE(world.StepUntil([&] { return LoadTimes(kind).size() > loads; }, 70 * 60));
        // Rounding removes the fraction of a frame by which a retry starts late, so the waits
        // compare as whole seconds.
        delays.push_back(std::round(LoadTimes(kind).back() - failedAt));
    }
    EXPECT_THAT(delays, ElementsAreArray(row.delays));
}

// The wait doubles from 2 seconds up to 64 and then stays there. A success starts it over: four
// failures wait 2, 4, 8 and 16, and the failure after the success waits 2 again.
INSTANTIATE_TEST_SUITE_P(Runs, AdsBackOffTest,
                         testing::Combine(testing::Values(Kind::Interstitial, Kind::Rewarded),
                                          testing::Values(BackOff{"FourFailuresSuccessFailure",
                                                                  {false, false, false, false, true, false},
                                                                  {2, 4, 8, 16, 2}},
                                                          BackOff{"EightFailures",
                                                                  std::vector<bool>(8, false),
                                                                  {2, 4, 8, 16, 32, 64, 64, 64}})),
                         [](const auto& info) {
                             // Both parts go into the name, because each run appears once per kind
                             // and test names must differ: "interstitialEightFailures" and
                             // "rewardedEightFailures".
                             return std::string(Name(std::get<0>(info.param))) + std::get<1>(info.param).name;
                         });

TEST_F(AdsTest, RetryWaitingWhileAdsAreTurnedOffRequestsNothing) {
    Start();
    const auto loads = provider->rewarded->loadTimes.size();
    // Starts a 2 second wait while advertisements are still on. They are turned off before it
    // ends, and the 3 seconds below run past it, so the setting has to count at the moment the
    // retry is due.
    Fail(Kind::Rewarded);
    XAds::AdsEnabled = false;
    world.StepSeconds(3);
    EXPECT_EQ(provider->rewarded->loadTimes.size(), loads);
}

TEST_F(AdsTest, RefusedSecondRequestLeavesTheShownOneItsReward) {
    Start();
    Show(Kind::Rewarded, std::nullopt, "first");
    provider->rewarded->ready = false;  // the shown advertisement is used up
    Show(Kind::Rewarded, std::nullopt, "second");
    // The first request must still be waiting here. The refusal raised the shared show error
    // event, and had the first request taken that as its own, its reward would be lost.
    provider->rewarded->callbacks->OnReceivedReward();
    provider->rewarded->callbacks->OnClose();

    EXPECT_EQ(CountOf("second."), 1);
    EXPECT_EQ(CountOf("second.onShowError"), 1);
    // The close that follows the reward loads the next advertisement and raises the event, but
    // does not call the first request again.
    EXPECT_THAT(After("first.onRewarded"), ElementsAre("rewarded.Load", "Rewarded.OnClose"));
    EXPECT_EQ(CountOf("first."), 1);
}

TEST_F(AdsTest, TwoAcceptedRequestsBothEndOnTheFirstClose) {
    Start();
    Show(Kind::Interstitial, std::nullopt, "first");
    // The fake stays ready after a show, so this request is accepted as well.
    Show(Kind::Interstitial, std::nullopt, "second");
    provider->interstitial->callbacks->OnClose();
    // Each close asks for a load before its event, so the last load entry belongs to this second
    // close, and only the event may follow it.
    provider->interstitial->callbacks->OnClose();
    EXPECT_THAT(After("interstitial.Load"),
                ElementsAre("Interstitial.OnClose"));  // the second close reaches only the event
    EXPECT_EQ(CountOf("first.onClose"), 1);
    EXPECT_EQ(CountOf("second.onClose"), 1);
}

TEST_F(AdsTest, LoadRequestsMadeBeforeOneResultAllHearItOnce) {
    Start();
    int loaded = 0, failed = 0;
    XAds::Rewarded::Load([&] { ++loaded; }, [&](const std::string&, int) { ++failed; });
    XAds::Rewarded::Load([&] { ++loaded; }, [&](const std::string&, int) { ++failed; });
    // Taken with both pairs registered. The fixture's own handler is part of this count and
    // remains after the result.
    const auto handlers = XAds::Rewarded::OnLoadFailed.HandlerCount();
    provider->rewarded->callbacks->OnLoaded();
    EXPECT_EQ(loaded, 2);
    // A successful load must also remove the failure handlers of the same requests, or the late
    // failure reported below would reach them.
    EXPECT_EQ(XAds::Rewarded::OnLoadFailed.HandlerCount(), handlers - 3)
        << "both pairs and the start-up pair are gone";
    provider->rewarded->callbacks->OnLoaded();
    provider->rewarded->callbacks->OnLoadFailed("late", 1);
    EXPECT_EQ(loaded, 2);
    EXPECT_EQ(failed, 0);

    // An empty success callback is allowed. The failure callback receives the provider's
    // description and code unchanged.
    XAds::Interstitial::Load({}, [&](const std::string& description, int code) {
        EXPECT_EQ(description, "no fill");
        EXPECT_EQ(code, 204);
        ++failed;
    });
    Fail(Kind::Interstitial);
    EXPECT_EQ(failed, 1);
}

TEST_F(AdsTest, BannerFollowsItsOwnRules) {
    XAds::Banner::Show();
    XAds::Banner::Load();
    // Without a provider the queries answer false and 0, so callers need no check of their own.
    EXPECT_FALSE(XAds::Banner::IsExpanded());
    EXPECT_EQ(XAds::Banner::GetSize(), 0);
    EXPECT_TRUE(journal->empty()) << "no provider: banner commands do nothing";

    Start();
    provider->banner->expanded = true;
    provider->banner->size = 150;
    // The fake's fields were changed without any event, so the facade must read the provider's
    // current state here.
    EXPECT_TRUE(XAds::Banner::IsExpanded());
    EXPECT_EQ(XAds::Banner::GetSize(), 150);

    journal->clear();
    XAds::Banner::Show(AdPlace("menu"));
    EXPECT_TRUE(journal->empty()) << "a placement is refused while no list is set";
    XAds::Banner::Show();
    // One facade call makes two provider calls, the show first and then the automatic refresh.
    EXPECT_THAT(*journal, ElementsAre("banner.Show", "banner.StartAutoRefresh"));

    journal->clear();
    provider->banner->callbacks->OnLoadFailed("no fill", 204);
    world.StepSeconds(70);
    EXPECT_TRUE(journal->empty()) << "the banner is not retried by the facade";

    XAds::AdsEnabled = false;
    XAds::Banner::Show();
    XAds::Interstitial::Load();
    XAds::Rewarded::Load();
    XAds::Banner::Load();
    XAds::Banner::Hide();
    // With advertisements off, showing the banner and loading the full-screen kinds are blocked,
    // but loading and hiding the banner still go through. Hiding has to work, or a banner already
    // on screen could not be removed.
    EXPECT_THAT(*journal, ElementsAre("banner.Load", "banner.Hide"));
}

TEST_F(AdsTest, BannerEventsReachTheirListeners) {
    Start();
    int expandedPx = 0;
    Porthex::Modules::Ads::AdRevenue heard;
    XAds::Banner::OnExpanded.Subscribe([&](int px) { expandedPx = px; });
    XAds::Banner::OnAdRevenue.Subscribe([&](const Porthex::Modules::Ads::AdRevenue& r) { heard = r; });
    // Both reports are delivered inside the call, with no frame between, and the listeners receive
    // the values as they were sent.
    provider->banner->callbacks->OnExpanded(150);
    provider->banner->callbacks->OnAdRevenue({0.02, "net", "unit", "banner", "USD"});
    EXPECT_EQ(expandedPx, 150);
    EXPECT_EQ(heard, (Porthex::Modules::Ads::AdRevenue{0.02, "net", "unit", "banner", "USD"}));
}

}  // namespace
