/*
 * Plays an advertising SDK from in-memory flags, with no network behind it. A request is written
 * to the call log, takes a fresh copy of the profile's settings, changes the unit's flags under
 * one mutex and posts a job to the device worker; the job changes the flags again and then raises
 * the events. Full-screen units go load, ready, showing, hidden, and one template serves both
 * kinds; banners keep separate flags and a refresh chain that posts its own next step. The mutex
 * is not recursive, so events are raised and jobs are posted only after it is released. A
 * generation number in the shared state makes jobs from before a reset return without effect.
 */
#include "sdk/AppLovinMax/MaxSdk.h"

#include "engine/Core/Log.h"
#include "engine/Core/MainThread.h"
#include "engine/UI/ModalOverlay.h"
#include "sdk/Device/CallLog.h"
#include "sdk/Device/Profile.h"
#include "sdk/Device/Worker.h"

#include <map>
#include <type_traits>

namespace Sdk::AppLovinMax {
namespace {

constexpr const char* Section = "appLovin";

// The initial values double as the fallbacks that Read passes for missing keys. Jobs capture a
// copy, so one request keeps the same values from its start to its last event even if the profile
// changes meanwhile.
struct Settings {
    bool initialises = true;
    std::int64_t initLatencyMs = 0;
    std::int64_t loadLatencyMs = 0;
    std::int64_t showDurationMs = 3000;
    // Off unless the profile asks: a refresh keeps a job on the worker for as long as it runs.
    std::int64_t bannerRefreshMs = 0;
    double fillRate = 1.0;
    bool displayFails = false;
    bool skipsRewarded = false;
    bool clicks = false;
    double revenue = 0.0015;
    std::string network = "AppLovin";
    std::string rewardLabel = "coins";
    int rewardAmount = 1;
};

// A missing key gives the fallback silently; a value of another type or outside the range gives it
// with a warning. Both bounds are allowed, so a fillRate of exactly 0 or 1 is accepted.
double ReadReal(const Engine::Json& section, const char* key, double fallback, double low, double high) {
    const auto it = section.find(key);
    if (it == section.end()) return fallback;
    if (!it->is_number() || it->get<double>() < low || it->get<double>() > high) {
        Engine::Log::Warning("Device profile: {}.{} must be a number from {} to {}; using {}", Section, key,
                             low, high, fallback);
        return fallback;
    }
    return it->get<double>();
}

Settings Read() {
    Settings s;
    s.initialises = Device::Profile::GetBool(Section, "initialises", s.initialises);
    s.initLatencyMs = Device::Profile::GetDurationMs(Section, "initLatencyMs", s.initLatencyMs);
    s.loadLatencyMs = Device::Profile::GetDurationMs(Section, "loadLatencyMs", s.loadLatencyMs);
    s.showDurationMs = Device::Profile::GetDurationMs(Section, "showDurationMs", s.showDurationMs);
    s.bannerRefreshMs =
        Device::Profile::GetDurationMs(Section, "bannerRefreshMs", s.bannerRefreshMs, 600'000);
    s.displayFails = Device::Profile::GetBool(Section, "displayFails", s.displayFails);
    s.skipsRewarded = Device::Profile::GetBool(Section, "skipsRewarded", s.skipsRewarded);
    s.clicks = Device::Profile::GetBool(Section, "clicks", s.clicks);
    s.network = Device::Profile::GetString(Section, "network", s.network);
    s.rewardLabel = Device::Profile::GetString(Section, "rewardLabel", s.rewardLabel);
    s.rewardAmount = static_cast<int>(Device::Profile::GetInt(Section, "rewardAmount", s.rewardAmount));
    const auto section = Device::Profile::Section(Section);
    s.fillRate = ReadReal(section, "fillRate", s.fillRate, 0.0, 1.0);
    s.revenue = ReadReal(section, "revenue", s.revenue, 0.0, 1e6);
    return s;
}

// Each unit spreads its own fills: units sharing one count would take each other's.
struct FillCount {
    // The fraction of a fill carried from one load to the next.
    double credit = 0.0;
    bool started = false;
};

// ready and showing can both be true: a unit may load its next advertisement while the current one
// is on screen. It then counts as ready only once the current one is hidden.
struct Unit {
    bool loading = false;
    bool ready = false;
    bool showing = false;
    FillCount fills;
};

// loaded stays true after the first fill, even if a later reload fails, while shown only says that
// the game wants the banner visible. Either may become true first, and the impression is raised
// when the second one does.
struct BannerUnit {
    bool created = false;
    bool loading = false;
    bool loaded = false;
    bool shown = false;
    bool autoRefresh = false;
    // Goes up at each start and stop of auto-refresh, so a refresh job still waiting from an
    // earlier start can tell that it is out of date.
    std::uint64_t refreshGeneration = 0;
    FillCount fills;
};

struct State {
    std::mutex mutex;
    bool initialising = false;
    bool initialised = false;
    std::map<std::string, Unit> interstitials;
    std::map<std::string, Unit> rewarded;
    std::map<std::string, BannerUnit> banners;
    // Bumped by a reset, so that jobs an earlier run left on the worker do nothing.
    std::uint64_t generation = 0;
};

// Built at first use, which C++ makes thread-safe, so there is no dependence on the order of
// static initialisation.
State& S() {
    static State s;
    return s;
}

// Spreads a unit's fills evenly, the first load filled: a rate of 0.25 fills the first and then every
// fourth load. Called under the state's lock.
bool TakeFill(FillCount& fills, double rate) {
    // The first load starts one rate short of a full credit, so adding the rate fills it. With
    // 0.25: 0.75 + 0.25 = 1 fills load 1 and leaves 0, then 0.25, 0.5 and 0.75 fail and load 5
    // reaches 1. With 0.4, loads 1, 4 and 6 are filled. A rate of 0 starts at 0 and never fills.
    if (!fills.started) {
        fills.started = true;
        fills.credit = rate > 0.0 ? 1.0 - rate : 0.0;
    }
    fills.credit += rate;
    // The tolerance absorbs rounding: 0.1 added ten times gives slightly less than 1, and an exact
    // comparison would delay that fill by one load.
    if (fills.credit < 1.0 - 1e-9) return false;
    fills.credit -= 1.0;
    // A fill accepted through the tolerance leaves a tiny negative credit; dropping it keeps such
    // errors from adding up.
    if (fills.credit < 0.0) fills.credit = 0.0;
    return true;
}

// Runs `job` on the SDK's thread after `delayMs`, unless a reset came in between.
void Later(std::int64_t delayMs, std::function<void()> job) {
    // The generation is taken when the job is posted and compared when it runs. Both steps lock
    // the state's mutex, so a caller must not hold it here.
    std::uint64_t generation;
    {
        std::lock_guard lock(S().mutex);
        generation = S().generation;
    }
    Device::Worker::Post(
        [generation, job = std::move(job)] {
            {
                std::lock_guard lock(S().mutex);
                if (S().generation != generation) return;
            }
            // Runs with the lock released, because jobs take it themselves and event handlers may
            // call back into MaxSdk.
            job();
        },
        delayMs);
}

// Callers log before they check any state, so requests that are then ignored or fail appear in the
// log too.
void Record(const char* call, const std::string& adUnitId) {
    Engine::OrderedJson line;
    line["call"] = call;
    line["adUnitId"] = adUnitId;
    Device::CallLog::Append(MaxSdk::LogFileName, "AppLovin MAX", std::move(line));
}

AdInfo Info(const std::string& adUnitId, const char* format, const Settings& settings,
            std::optional<std::string> placement = std::nullopt) {
    return AdInfo{adUnitId, format, settings.network, placement.value_or(std::string()), settings.revenue};
}

// The event set passed as Events picks the unit map, the format name and the logged call names, so
// both kinds share one life cycle.
template <typename Events>
struct FullScreen {
    static constexpr bool IsRewarded = std::is_same_v<Events, MaxSdkCallbacks::Rewarded>;
    static constexpr const char* Format = IsRewarded ? "REWARDED" : "INTER";

    // Returns the shared map itself: hold the state's mutex while using it.
    static std::map<std::string, Unit>& Units() { return IsRewarded ? S().rewarded : S().interstitials; }

    static void Load(const std::string& adUnitId) {
        Record(IsRewarded ? "LoadRewardedAd" : "LoadInterstitial", adUnitId);
        const auto settings = Read();
        {
            std::lock_guard lock(S().mutex);
            auto& unit = Units()[adUnitId];
            // A load already under way answers for this one too: two quick calls produce one
            // result event.
            if (unit.loading) return;
            // A unit that is ready is not marked as loading, so its job merely reports the
            // advertisement again and uses no fill. If that advertisement is shown before the job
            // runs, ready is false by then and the job counts as a real load.
            if (!unit.ready) unit.loading = true;
        }
        Later(settings.loadLatencyMs, [adUnitId, settings] {
            bool filled;
            {
                std::lock_guard lock(S().mutex);
                // Looked up again by id, since a reference kept across the delay would dangle
                // after a reset clears the map.
                auto& unit = Units()[adUnitId];
                // A unit that is still loaded answers the new request with the advertisement it holds.
                filled = unit.ready || TakeFill(unit.fills, settings.fillRate);
                unit.loading = false;
                unit.ready = filled;
            }
            if (filled)
                Events::OnAdLoadedEvent.Raise(adUnitId, Info(adUnitId, Format, settings));
            else
                Events::OnAdLoadFailedEvent.Raise(adUnitId, ErrorInfo{ErrorCode::NoFill, "No Fill"});
        });
    }

    static bool IsReady(const std::string& adUnitId) {
        std::lock_guard lock(S().mutex);
        // Uses find so that asking about an unknown unit does not create it.
        const auto it = Units().find(adUnitId);
        return it != Units().end() && it->second.ready && !it->second.showing;
    }

    static void Show(const std::string& adUnitId, std::optional<std::string> placement) {
        Record(IsRewarded ? "ShowRewardedAd" : "ShowInterstitial", adUnitId);
        const auto settings = Read();
        bool ready;
        {
            std::lock_guard lock(S().mutex);
            auto& unit = Units()[adUnitId];
            ready = unit.ready && !unit.showing;
            if (ready) {
                // The advertisement is used up even when the display is set to fail, so the game
                // has to load again before the next show.
                unit.ready = false;
                // A failed display never reaches Hide, which is what clears showing; setting it
                // here would block the unit until a reset.
                unit.showing = !settings.displayFails;
            }
        }
        const auto info = Info(adUnitId, Format, settings, std::move(placement));
        if (!ready || settings.displayFails) {
            const auto error = ready ? ErrorInfo{ErrorCode::DisplayFailed, "Ad failed to display"}
                                     : ErrorInfo{ErrorCode::FullscreenAdNotReady, "Ad not ready"};
            // Even an immediate failure goes through the worker, so the handler does not run
            // inside the caller's call to Show.
            Later(0,
                  [adUnitId, error, info] { Events::OnAdDisplayFailedEvent.Raise(adUnitId, error, info); });
            return;
        }
        // One job raises these events, which fixes their order: displayed, paid, then clicked.
        Later(0, [adUnitId, info, clicks = settings.clicks] {
            Events::OnAdDisplayedEvent.Raise(adUnitId, info);
            Events::OnAdRevenuePaidEvent.Raise(adUnitId, info);
            if (clicks) Events::OnAdClickedEvent.Raise(adUnitId, info);
        });
        if (!Engine::ModalOverlay::Enabled()) {
            Later(settings.showDurationMs,
                  [adUnitId, info, settings] { Hide(adUnitId, info, settings, true); });
            return;
        }
        // With a window the advertisement is drawn and lasts until the player closes it; a rewarded one
        // closed before its end pays nothing.
        std::uint64_t generation;
        {
            std::lock_guard lock(S().mutex);
            // The main-thread job and the overlay's callback do not pass through Later, so they
            // carry the generation themselves. Without it, an overlay closed after a reset would
            // call Later, which would take the new generation and let the old advertisement's Hide
            // run.
            generation = S().generation;
        }
        Engine::MainThread::Post([adUnitId, info, settings, generation] {
            // The overlay takes seconds, so 3000 ms becomes 3.0.
            const auto shown = Engine::ModalOverlay::Present(
                {"Advertisement", static_cast<double>(settings.showDurationMs) / 1000.0, IsRewarded,
                 [adUnitId, info, settings, generation](bool finished) {
                     {
                         std::lock_guard lock(S().mutex);
                         if (S().generation != generation) return;
                     }
                     // Moves the closing from the overlay's callback to the worker, where the
                     // remaining events are raised.
                     Later(0, [adUnitId, info, settings, finished] {
                         Hide(adUnitId, info, settings, finished);
                     });
                 }});
            // No scene to draw in: the advertisement runs its time unseen.
            if (!shown)
                Later(settings.showDurationMs,
                      [adUnitId, info, settings] { Hide(adUnitId, info, settings, true); });
        });
    }

    // On the SDK's thread. `watched`: the advertisement ran to its end.
    static void Hide(const std::string& adUnitId, const AdInfo& info, const Settings& settings,
                     bool watched) {
        {
            std::lock_guard lock(S().mutex);
            // Cleared before the events, so a handler for the reward or the closing can show the
            // next advertisement at once if one is loaded.
            Units()[adUnitId].showing = false;
        }
        // A player who skips closes the advertisement before its reward; so does a device that skips.
        if constexpr (IsRewarded) {
            // skipsRewarded wins even when the advertisement ran its full time. The reward, if
            // there is one, is raised before the hidden event, so a game can settle the outcome
            // when the advertisement hides.
            if (watched && !settings.skipsRewarded)
                Events::OnAdReceivedRewardEvent.Raise(
                    adUnitId, Reward{settings.rewardLabel, settings.rewardAmount}, info);
            else
                Engine::Log::Info("AppLovin MAX: rewarded advertisement {} closed before its end; no reward",
                                  adUnitId);
        }
        Events::OnAdHiddenEvent.Raise(adUnitId, info);
    }
};

using Interstitials = FullScreen<MaxSdkCallbacks::Interstitial>;
using Rewardeds = FullScreen<MaxSdkCallbacks::Rewarded>;
using BannerEvents = MaxSdkCallbacks::Banner;

// A banner impression: paid, and clicked open and closed again when the profile says people click.
void BannerImpression(const std::string& adUnitId, const Settings& settings) {
    const auto info = Info(adUnitId, "BANNER", settings);
    BannerEvents::OnAdRevenuePaidEvent.Raise(adUnitId, info);
    if (!settings.clicks) return;
    BannerEvents::OnAdClickedEvent.Raise(adUnitId, info);
    BannerEvents::OnAdExpandedEvent.Raise(adUnitId, info);
    BannerEvents::OnAdCollapsedEvent.Raise(adUnitId, info);
}

// Shared by explicit loads and refreshes. It does nothing for a banner that was not created or is
// already loading, so a refresh cannot overlap a load in progress.
void LoadBannerNow(const std::string& adUnitId, const Settings& settings) {
    {
        std::lock_guard lock(S().mutex);
        auto it = S().banners.find(adUnitId);
        if (it == S().banners.end() || !it->second.created || it->second.loading) return;
        it->second.loading = true;
    }
    Later(settings.loadLatencyMs, [adUnitId, settings] {
        bool filled;
        bool shown;
        {
            std::lock_guard lock(S().mutex);
            auto& banner = S().banners[adUnitId];
            banner.loading = false;
            filled = TakeFill(banner.fills, settings.fillRate);
            if (filled) banner.loaded = true;
            // Read when the load finishes, not when it was asked for: a banner shown during its
            // first load gets its impression from this job, since ShowBanner found nothing loaded.
            shown = banner.shown;
        }
        if (!filled) {
            BannerEvents::OnAdLoadFailedEvent.Raise(adUnitId, ErrorInfo{ErrorCode::NoFill, "No Fill"});
            return;
        }
        BannerEvents::OnAdLoadedEvent.Raise(adUnitId, Info(adUnitId, "BANNER", settings));
        if (shown) BannerImpression(adUnitId, settings);
    });
}

// Each run posts the next one, so a delay of 0 or less ends the chain.
void ScheduleRefresh(const std::string& adUnitId, std::uint64_t refreshGeneration, std::int64_t delayMs) {
    if (delayMs <= 0) return;
    Later(delayMs, [adUnitId, refreshGeneration] {
        bool shown;
        {
            std::lock_guard lock(S().mutex);
            const auto& banner = S().banners[adUnitId];
            // The flag alone is not enough. Start gives generation 1, stop 2 and a new start 3: a
            // job left from the first start finds autoRefresh true again, but its 1 no longer
            // matches, so two chains never run side by side.
            if (!banner.autoRefresh || banner.refreshGeneration != refreshGeneration) return;
            shown = banner.shown;
        }
        const auto settings = Read();
        // A hidden banner skips the reload but keeps its schedule, so refreshing resumes once it
        // is shown again.
        if (shown) LoadBannerNow(adUnitId, settings);
        // The interval is read anew on each round, so a changed profile takes effect from the next
        // one. It runs from this point, not from the end of the load.
        ScheduleRefresh(adUnitId, refreshGeneration, settings.bannerRefreshMs);
    });
}

}  // namespace

void MaxSdk::InitializeSdk(std::vector<std::string> adUnitIds) {
    Engine::OrderedJson line;
    line["call"] = "InitializeSdk";
    line["adUnitIds"] = adUnitIds;
    Device::CallLog::Append(LogFileName, "AppLovin MAX", std::move(line));
    const auto settings = Read();
    {
        std::lock_guard lock(S().mutex);
        // Only a reset clears this flag, so it means that initialisation was started, not that it
        // is still running. Later calls are logged but raise no second event.
        if (S().initialising) return;
        S().initialising = true;
    }
    if (!settings.initialises) {
        Engine::Log::Info("AppLovin MAX: this device never finishes initialising the SDK");
        return;
    }
    Later(settings.initLatencyMs, [] {
        {
            std::lock_guard lock(S().mutex);
            // Set before the event, so a handler that asks IsInitialized gets true.
            S().initialised = true;
        }
        MaxSdkCallbacks::OnSdkInitializedEvent.Raise(SdkConfiguration{true, "US"});
    });
}

bool MaxSdk::IsInitialized() {
    std::lock_guard lock(S().mutex);
    return S().initialised;
}

void MaxSdk::LoadInterstitial(const std::string& adUnitId) {
    Interstitials::Load(adUnitId);
}
bool MaxSdk::IsInterstitialReady(const std::string& adUnitId) {
    return Interstitials::IsReady(adUnitId);
}
// The placement reaches listeners in the AdInfo of the show's events, while customData is ignored.
void MaxSdk::ShowInterstitial(const std::string& adUnitId, std::optional<std::string> placement,
                              std::optional<std::string> /*customData*/) {
    Interstitials::Show(adUnitId, std::move(placement));
}

void MaxSdk::LoadRewardedAd(const std::string& adUnitId) {
    Rewardeds::Load(adUnitId);
}
bool MaxSdk::IsRewardedAdReady(const std::string& adUnitId) {
    return Rewardeds::IsReady(adUnitId);
}
void MaxSdk::ShowRewardedAd(const std::string& adUnitId, std::optional<std::string> placement,
                            std::optional<std::string> /*customData*/) {
    Rewardeds::Show(adUnitId, std::move(placement));
}

void MaxSdk::CreateBanner(const std::string& adUnitId, BannerPosition /*position: desktop draws no banner*/) {
    Record("CreateBanner", adUnitId);
    std::lock_guard lock(S().mutex);
    S().banners[adUnitId].created = true;
}

void MaxSdk::LoadBanner(const std::string& adUnitId) {
    Record("LoadBanner", adUnitId);
    {
        std::lock_guard lock(S().mutex);
        const auto it = S().banners.find(adUnitId);
        // Both tests are needed: showing, hiding or refreshing an unknown banner adds an entry for
        // it without marking it created.
        if (it == S().banners.end() || !it->second.created) {
            Engine::Log::Warning("AppLovin MAX: banner {} loaded before it was created", adUnitId);
            return;
        }
    }
    LoadBannerNow(adUnitId, Read());
}

void MaxSdk::ShowBanner(const std::string& adUnitId) {
    Record("ShowBanner", adUnitId);
    const auto settings = Read();
    bool loaded;
    {
        std::lock_guard lock(S().mutex);
        auto& banner = S().banners[adUnitId];
        // Only a change from hidden to shown counts as an impression; repeated calls on a visible
        // banner add none. If nothing is loaded yet, the load's job raises it instead.
        loaded = banner.loaded && !banner.shown;
        banner.shown = true;
    }
    if (loaded) Later(0, [adUnitId, settings] { BannerImpression(adUnitId, settings); });
}

void MaxSdk::HideBanner(const std::string& adUnitId) {
    Record("HideBanner", adUnitId);
    std::lock_guard lock(S().mutex);
    // The loaded advertisement is kept, so showing the banner again raises a new impression
    // without a load.
    S().banners[adUnitId].shown = false;
}

void MaxSdk::StartBannerAutoRefresh(const std::string& adUnitId) {
    Record("StartBannerAutoRefresh", adUnitId);
    const auto settings = Read();
    std::uint64_t refreshGeneration;
    {
        std::lock_guard lock(S().mutex);
        auto& banner = S().banners[adUnitId];
        // A second start while refreshing is on would otherwise begin another chain.
        if (banner.autoRefresh) return;
        banner.autoRefresh = true;
        refreshGeneration = ++banner.refreshGeneration;
    }
    // The first reload comes after a full interval, not at once.
    ScheduleRefresh(adUnitId, refreshGeneration, settings.bannerRefreshMs);
}

void MaxSdk::StopBannerAutoRefresh(const std::string& adUnitId) {
    Record("StopBannerAutoRefresh", adUnitId);
    std::lock_guard lock(S().mutex);
    auto& banner = S().banners[adUnitId];
    banner.autoRefresh = false;
    ++banner.refreshGeneration;
}

std::filesystem::path MaxSdk::LogFile() {
    return Device::CallLog::File(LogFileName);
}

void MaxSdk::ResetForTests() {
    {
        std::lock_guard lock(S().mutex);
        // Counts up and is never set back to 0, because a repeated number would let a job from an
        // earlier run pass its check.
        ++S().generation;
        S().initialising = false;
        S().initialised = false;
        S().interstitials.clear();
        S().rewarded.clear();
        S().banners.clear();
    }
    // The events have their own locks and are cleared outside the state's. A raise already in
    // progress still calls the handlers it copied.
    MaxSdkCallbacks::OnSdkInitializedEvent.Clear();
    using I = MaxSdkCallbacks::Interstitial;
    using R = MaxSdkCallbacks::Rewarded;
    using B = MaxSdkCallbacks::Banner;
    // The events are grouped by type because a braced list needs a single pointer type; those
    // below have other signatures. A new event must be added here by hand, or its handlers outlive
    // the reset.
    for (auto* e :
         {&I::OnAdLoadedEvent, &I::OnAdDisplayedEvent, &I::OnAdClickedEvent, &I::OnAdHiddenEvent,
          &I::OnAdRevenuePaidEvent, &R::OnAdLoadedEvent, &R::OnAdDisplayedEvent, &R::OnAdClickedEvent,
          &R::OnAdHiddenEvent, &R::OnAdRevenuePaidEvent, &B::OnAdLoadedEvent, &B::OnAdClickedEvent,
          &B::OnAdRevenuePaidEvent, &B::OnAdExpandedEvent, &B::OnAdCollapsedEvent})
        e->Clear();
    for (auto* e : {&I::OnAdLoadFailedEvent, &R::OnAdLoadFailedEvent, &B::OnAdLoadFailedEvent}) e->Clear();
    I::OnAdDisplayFailedEvent.Clear();
    R::OnAdDisplayFailedEvent.Clear();
    R::OnAdReceivedRewardEvent.Clear();
}

}  // namespace Sdk::AppLovinMax
