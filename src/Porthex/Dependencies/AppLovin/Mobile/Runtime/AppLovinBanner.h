#pragma once
// The banner kind. On Android it drives the makers' banner plug-in through the Java interop layer and
// hears the plug-in's reports through a BannerCallback proxy; elsewhere it uses the mediation SDK's own
// banner at the bottom centre. Reports from either side arrive on their own thread and are handled on
// the main thread, in the order they were made.
#include "Porthex/Dependencies/AppLovin/Mobile/Runtime/MainThreadRelay.h"
#include "Porthex/Modules/Ads/IAdsProvider.h"

#include "sdk/Android/Java.h"

#include <memory>
#include <string>
#include <vector>

namespace Porthex::Dependencies::AppLovin::Mobile::Runtime {

class AppLovinBanner final : public Modules::Ads::IBanner {
public:
    static constexpr const char* PluginClass = "com.qelvar.zelmo.applovin.banner.Banner";
    static constexpr const char* CallbackInterface = "com.qelvar.zelmo.applovin.banner.BannerCallback";

    explicit AppLovinBanner(std::string unitId);

    void SetCallbacks(std::shared_ptr<IBannerCallbacks> callbacks) override;
    void Load() override;
    void Show() override;
    void Hide() override;
    bool IsExpanded() override { return _isExpanded; }
    int GetSize() override { return _bannerHeight; }
    void StartAutoRefresh() override;
    void StopAutoRefresh() override;
    void SetBannerSize(int width, int height);

    // The plug-in's reports, by the names of its BannerCallback interface (main thread).
    void onBannerShow(const std::string& unitId);
    void onBannerHide(const std::string& unitId);
    void onBannerLoaded(const std::string& unitId);
    void onBannerClicked(const std::string& unitId);
    void onBannerFailedLoad(const std::string& unitId, const std::string& description, int code);
    void onAdRevenue(const std::string& unitId, double revenue, const std::string& network);
    void onAdExpanded(int widthPx, int heightPx);
    void onAdCollapsed();

private:
    class CallbackProxy;

    static bool IsAndroid();
    void CallPlugin(const char* method, const Sdk::Android::JavaArgs& args = {});
    void ListenToSdkBanner();

    std::string _unitId;
    bool _isExpanded = false;
    int _bannerWidth = 0;
    int _bannerHeight = 0;
    std::shared_ptr<IBannerCallbacks> _callbacks;
    std::unique_ptr<Sdk::Android::AndroidJavaClass> _androidBanner;
    detail::Lifeline<AppLovinBanner> _lifeline{this};
    std::shared_ptr<CallbackProxy> _proxy;
    std::vector<Sdk::AppLovinMax::SdkSubscription> _sdkEvents;  // dropped before the lifeline
};

}  // namespace Porthex::Dependencies::AppLovin::Mobile::Runtime
