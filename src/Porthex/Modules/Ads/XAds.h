#pragma once
// Advertising facade: a banner, interstitials and rewarded advertisements behind one IAdsProvider.
// It keeps the full-screen kinds loaded (first load at start-up, a reload after each close, a retry
// with a growing delay after each load failure), republishes every provider callback as a static
// event of its kind, and ends every show request through at most one of the caller's callbacks.
// Everything here runs on the main thread.
#include "Porthex/Modules/Ads/AdPlace.h"
#include "Porthex/Modules/Ads/AdRevenue.h"
#include "Porthex/Modules/Ads/IAdsProvider.h"

#include "engine/Core/Event.h"
#include "engine/Core/Task.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Porthex::Modules::Ads {

class XAds {
public:
    using LoadCallback = std::function<void()>;
    using LoadFailedCallback = std::function<void(const std::string& description, int code)>;
    using ShowCallback = std::function<void()>;

    static bool IsInitialized() { return _isInitialized; }
    // Absent: no placement is accepted. Nothing in the game sets it.
    static inline std::optional<std::vector<AdPlace>> AdPlaces;
    static inline bool AdsEnabled = true;

    // Seconds of unscaled time before the retry after `attempt` load failures in a row: 2, 4 ... 64.
    static double RetryDelaySeconds(int attempt);

    class Banner {
    public:
        static inline Engine::Event<const AdRevenue&> OnAdRevenue;
        static inline Engine::Event<> OnLoaded;
        static inline Engine::Event<const std::string&, int> OnLoadFailed;
        static inline Engine::Event<> OnClicked;
        static inline Engine::Event<int> OnExpanded;
        static inline Engine::Event<> OnCollapsed;

        static void Init();
        static void Load(LoadCallback onLoad = {}, LoadFailedCallback onLoadFailed = {});
        static void Show(const std::optional<AdPlace>& place = std::nullopt);
        static void Hide();
        static bool IsExpanded();
        static int GetSize();
        static void StartAutoRefresh();
        static void StopAutoRefresh();

    private:
        class BannerCallbacks;
    };

    class Interstitial {
    public:
        static inline Engine::Event<const AdRevenue&> OnAdRevenue;
        static inline Engine::Event<> OnLoaded;
        static inline Engine::Event<const std::string&, int> OnLoadFailed;
        static inline Engine::Event<> OnClicked;
        static inline Engine::Event<> OnShow;
        static inline Engine::Event<> OnShowError;
        static inline Engine::Event<> OnClose;

        static void Init();
        static void Load(LoadCallback onLoad = {}, LoadFailedCallback onLoadFailed = {});
        static void Show(const std::optional<AdPlace>& place = std::nullopt, ShowCallback onClose = {},
                         ShowCallback onShowError = {});
        static bool IsReady();

    private:
        class InterstitialCallbacks;
    };

    class Rewarded {
    public:
        static inline Engine::Event<const AdRevenue&> OnAdRevenue;
        static inline Engine::Event<> OnLoaded;
        static inline Engine::Event<const std::string&, int> OnLoadFailed;
        static inline Engine::Event<> OnClicked;
        static inline Engine::Event<> OnShow;
        static inline Engine::Event<> OnShowError;
        static inline Engine::Event<> OnClose;
        static inline Engine::Event<> OnReceivedReward;

        static void Init();
        static void Load(LoadCallback onLoad = {}, LoadFailedCallback onLoadFailed = {});
        static void Show(const std::optional<AdPlace>& place = std::nullopt, ShowCallback onRewarded = {},
                         ShowCallback onClose = {}, ShowCallback onShowError = {});
        static bool IsReady();

    private:
        class RewardedCallbacks;
    };

    // The start-up flow over `provider`: store it, await its Init, set up the three kinds, become
    // ready. Init runs it with the mediation provider; tests run it with a fake one.
    static Engine::Task<> InitWith(std::shared_ptr<IAdsProvider> provider);

    // Tests only: forgets the provider, readiness, placements and every event subscription, and sets
    // AdsEnabled back to true, as in a fresh process.
    static void ResetForTests();

private:
    friend struct XAdsHook;
    // The start-up hook's body: InitWith the mediation provider, forgotten. Defined beside that
    // provider, which registers the hook.
    static void Init();

    static inline std::shared_ptr<IAdsProvider> _adsProvider;
    static inline bool _isInitialized = false;
};

}  // namespace Porthex::Modules::Ads
