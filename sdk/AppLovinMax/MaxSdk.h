#pragma once
// Stand-in for the AppLovin MAX mediation SDK: initialisation with a configuration callback, and
// interstitial, rewarded and banner units by unit id (load, readiness, show), with the SDK's events
// carrying advertisement and error information. As on a phone, every event is raised on the SDK's own
// thread (the device worker), never on the caller's. What happens comes from the device profile's
// "appLovin" section, read at the moment of each request:
//
//   "appLovin": { "initialises": true, "initLatencyMs": 0, "loadLatencyMs": 0, "fillRate": 1.0,
//                 "showDurationMs": 3000, "displayFails": false, "skipsRewarded": false, "clicks": false,
//                 "revenue": 0.0015, "network": "AppLovin", "rewardLabel": "coins", "rewardAmount": 1,
//                 "bannerRefreshMs": 0 }
//
// A banner with auto-refresh on reloads every bannerRefreshMs while shown (0: never).
// fillRate is the share of each unit's loads that are filled, spread evenly from a filled first load
// (0.5 fills every second load). A shown full-screen advertisement is displayed at once. Without a
// window it is hidden after showDurationMs; with one it is drawn through the engine's overlay (a
// countdown of showDurationMs, then a close button; a rewarded one can be closed from the start) and
// hidden when the player closes it. A rewarded one closed before its end pays no reward, and with
// skipsRewarded the device's player always skips. Every request is appended to LogFileName in the data
// folder.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Sdk::AppLovinMax {

struct AdInfo {
    std::string AdUnitIdentifier;
    std::string AdFormat;  // "INTER", "REWARDED", "BANNER"
    std::string NetworkName;
    std::string Placement;
    double Revenue = 0.0;
};

struct ErrorInfo {
    int Code = 0;
    std::string Message;
};

struct Reward {
    std::string Label;
    int Amount = 0;
};

struct SdkConfiguration {
    bool IsSuccessfullyInitialized = false;
    std::string CountryCode;
};

// The error codes the stand-in reports.
namespace ErrorCode {
inline constexpr int NoFill = 204;
inline constexpr int FullscreenAdNotReady = -24;
inline constexpr int DisplayFailed = -23;
}  // namespace ErrorCode

// An SDK event list. Raised on the SDK's thread while the game subscribes on its own, so the list is
// guarded; a raise calls the handlers it found, outside the lock. Its state is shared with the
// subscriptions, so a subscription released after the event (static teardown) finds it gone.
template <typename... Args>
class SdkEvent {
public:
    using Handler = std::function<void(const Args&...)>;

    std::uint64_t Add(Handler handler) {
        std::lock_guard lock(_state->mutex);
        _state->handlers.emplace_back(++_state->next, std::move(handler));
        return _state->next;
    }
    void Remove(std::uint64_t token) { RemoveFrom(*_state, token); }
    // Removes `token`'s handler if the event still exists.
    std::function<void()> Remover(std::uint64_t token) const {
        return [weak = std::weak_ptr<State>(_state), token] {
            if (auto state = weak.lock()) RemoveFrom(*state, token);
        };
    }
    void Raise(const Args&... args) const {
        std::vector<std::pair<std::uint64_t, Handler>> snapshot;
        {
            std::lock_guard lock(_state->mutex);
            snapshot = _state->handlers;
        }
        for (const auto& h : snapshot) h.second(args...);
    }
    std::size_t Count() const {
        std::lock_guard lock(_state->mutex);
        return _state->handlers.size();
    }
    void Clear() {
        std::lock_guard lock(_state->mutex);
        _state->handlers.clear();
    }

private:
    struct State {
        std::mutex mutex;
        std::vector<std::pair<std::uint64_t, Handler>> handlers;
        std::uint64_t next = 0;
    };
    static void RemoveFrom(State& state, std::uint64_t token) {
        std::lock_guard lock(state.mutex);
        std::erase_if(state.handlers, [token](const auto& h) { return h.first == token; });
    }
    std::shared_ptr<State> _state = std::make_shared<State>();
};

// Removes its handler when destroyed, if the event still exists.
class SdkSubscription {
public:
    SdkSubscription() = default;
    template <typename... Args>
    SdkSubscription(SdkEvent<Args...>& event, typename SdkEvent<Args...>::Handler handler)
        : _remove(event.Remover(event.Add(std::move(handler)))) {}
    SdkSubscription(SdkSubscription&& other) noexcept : _remove(std::exchange(other._remove, {})) {}
    SdkSubscription& operator=(SdkSubscription&& other) noexcept {
        if (this != &other) {
            Reset();
            _remove = std::exchange(other._remove, {});
        }
        return *this;
    }
    ~SdkSubscription() { Reset(); }
    void Reset() {
        if (_remove) std::exchange(_remove, {})();
    }

private:
    std::function<void()> _remove;
};

struct MaxSdkCallbacks {
    static inline SdkEvent<SdkConfiguration> OnSdkInitializedEvent;

    struct Interstitial {
        static inline SdkEvent<std::string, AdInfo> OnAdLoadedEvent;
        static inline SdkEvent<std::string, ErrorInfo> OnAdLoadFailedEvent;
        static inline SdkEvent<std::string, AdInfo> OnAdDisplayedEvent;
        static inline SdkEvent<std::string, AdInfo> OnAdClickedEvent;
        static inline SdkEvent<std::string, AdInfo> OnAdHiddenEvent;
        static inline SdkEvent<std::string, ErrorInfo, AdInfo> OnAdDisplayFailedEvent;
        static inline SdkEvent<std::string, AdInfo> OnAdRevenuePaidEvent;
    };

    struct Rewarded {
        static inline SdkEvent<std::string, AdInfo> OnAdLoadedEvent;
        static inline SdkEvent<std::string, ErrorInfo> OnAdLoadFailedEvent;
        static inline SdkEvent<std::string, AdInfo> OnAdDisplayedEvent;
        static inline SdkEvent<std::string, AdInfo> OnAdClickedEvent;
        static inline SdkEvent<std::string, AdInfo> OnAdHiddenEvent;
        static inline SdkEvent<std::string, ErrorInfo, AdInfo> OnAdDisplayFailedEvent;
        static inline SdkEvent<std::string, Reward, AdInfo> OnAdReceivedRewardEvent;
        static inline SdkEvent<std::string, AdInfo> OnAdRevenuePaidEvent;
    };

    struct Banner {
        static inline SdkEvent<std::string, AdInfo> OnAdLoadedEvent;
        static inline SdkEvent<std::string, ErrorInfo> OnAdLoadFailedEvent;
        static inline SdkEvent<std::string, AdInfo> OnAdClickedEvent;
        static inline SdkEvent<std::string, AdInfo> OnAdRevenuePaidEvent;
        static inline SdkEvent<std::string, AdInfo> OnAdExpandedEvent;
        static inline SdkEvent<std::string, AdInfo> OnAdCollapsedEvent;
    };
};

enum class BannerPosition { TopCenter, Centered, BottomCenter };

class MaxSdk {
public:
    static constexpr const char* LogFileName = "advertising.jsonl";

    // Starts initialisation; OnSdkInitializedEvent follows on the SDK's thread, unless the profile says
    // the SDK never initialises.
    static void InitializeSdk(std::vector<std::string> adUnitIds = {});
    static bool IsInitialized();

    static void LoadInterstitial(const std::string& adUnitId);
    static bool IsInterstitialReady(const std::string& adUnitId);
    static void ShowInterstitial(const std::string& adUnitId,
                                 std::optional<std::string> placement = std::nullopt,
                                 std::optional<std::string> customData = std::nullopt);

    static void LoadRewardedAd(const std::string& adUnitId);
    static bool IsRewardedAdReady(const std::string& adUnitId);
    static void ShowRewardedAd(const std::string& adUnitId,
                               std::optional<std::string> placement = std::nullopt,
                               std::optional<std::string> customData = std::nullopt);

    static void CreateBanner(const std::string& adUnitId, BannerPosition position);
    static void LoadBanner(const std::string& adUnitId);
    static void ShowBanner(const std::string& adUnitId);
    static void HideBanner(const std::string& adUnitId);
    static void StartBannerAutoRefresh(const std::string& adUnitId);
    static void StopBannerAutoRefresh(const std::string& adUnitId);

    static std::filesystem::path LogFile();
    // Forgets units, initialisation and every event subscription; the worker must be reset too (tests).
    static void ResetForTests();
};

}  // namespace Sdk::AppLovinMax
