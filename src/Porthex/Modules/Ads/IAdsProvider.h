/*
 * Contract between the advertising facade and a provider: requests go down through the kind
 * objects, results come back through callback objects. The order is Init, then fetch a kind, set
 * its callbacks, and only then load, so that the first result has a listener. Load and Show return
 * nothing, so their outcome is told through the callbacks.
 */
#pragma once
// The advertising provider and its three kinds. Each kind reports back through the callbacks of its
// kind, which the facade implements; a provider calls them on the main thread only.
#include "Porthex/Modules/Ads/AdRevenue.h"

#include "engine/Core/Task.h"

#include <memory>
#include <string>

namespace Porthex::Modules::Ads {

class IBanner {
public:
    class IBannerCallbacks {
    public:
        virtual ~IBannerCallbacks() = default;
        virtual void OnAdRevenue(const AdRevenue& revenue) = 0;
        virtual void OnLoaded() = 0;
        virtual void OnLoadFailed(const std::string& description, int code) = 0;
        virtual void OnClicked() = 0;
        virtual void OnExpanded(int px) = 0;
        virtual void OnCollapsed() = 0;
    };

    virtual ~IBanner() = default;
    virtual void SetCallbacks(std::shared_ptr<IBannerCallbacks> callbacks) = 0;
    virtual void Load() = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual bool IsExpanded() = 0;
    // The expanded banner's height in screen pixels.
    virtual int GetSize() = 0;
    // While advertising is on, XAds calls this after Show and StopAutoRefresh after Hide.
    virtual void StartAutoRefresh() = 0;
    virtual void StopAutoRefresh() = 0;
};

class IInterstitial {
public:
    class IInterstitialCallbacks {
    public:
        virtual ~IInterstitialCallbacks() = default;
        virtual void OnAdRevenue(const AdRevenue& revenue) = 0;
        virtual void OnLoaded() = 0;
        virtual void OnLoadFailed(const std::string& description, int code) = 0;
        // The facade only passes this on as an event; it reloads after OnClose and OnLoadFailed,
        // not here.
        virtual void OnShowError() = 0;
        virtual void OnClicked() = 0;
        virtual void OnShow() = 0;
        // The facade calls Load from inside this callback, so a provider must accept a new load
        // while it reports the close.
        virtual void OnClose() = 0;
    };

    virtual ~IInterstitial() = default;
    virtual void SetCallbacks(std::shared_ptr<IInterstitialCallbacks> callbacks) = 0;
    virtual void Show() = 0;
    virtual void Load() = 0;
    virtual bool IsReady() = 0;
};

class IRewarded {
public:
    class IRewardedCallbacks {
    public:
        virtual ~IRewardedCallbacks() = default;
        virtual void OnAdRevenue(const AdRevenue& revenue) = 0;
        virtual void OnLoaded() = 0;
        virtual void OnLoadFailed(const std::string& description, int code) = 0;
        virtual void OnClicked() = 0;
        virtual void OnShow() = 0;
        virtual void OnShowError() = 0;
        virtual void OnClose() = 0;
        // The facade ends a show request at the first of reward, close and show error, so the
        // reward must come before the close for the caller's reward callback to run.
        virtual void OnReceivedReward() = 0;
    };

    virtual ~IRewarded() = default;
    virtual void SetCallbacks(std::shared_ptr<IRewardedCallbacks> callbacks) = 0;
    virtual void Show() = 0;
    virtual void Load() = 0;
    virtual bool IsReady() = 0;
};

class IAdsProvider {
public:
    virtual ~IAdsProvider() = default;
    // XAds awaits this before it asks for a kind.
    virtual Engine::Task<> Init() = 0;
    // Each answers nothing until Init has completed.
    virtual std::shared_ptr<IBanner> GetBanner() = 0;
    virtual std::shared_ptr<IInterstitial> GetInterstitial() = 0;
    virtual std::shared_ptr<IRewarded> GetRewarded() = 0;
};

}  // namespace Porthex::Modules::Ads
