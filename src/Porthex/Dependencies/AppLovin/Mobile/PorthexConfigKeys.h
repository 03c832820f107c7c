#pragma once

namespace Porthex::Dependencies::AppLovin::Mobile {

// Configuration key names of the mediation back-end. Only the three unit ids are read at run time;
// the rest belong to build-side tooling.
class PorthexConfigKeys {
public:
    static constexpr const char* KeyEnabled = "AppLovinEnabled";
    static constexpr const char* KeyBannerUnitId = "AppLovinBannerUnitId";
    static constexpr const char* KeyInterstitialUnitId = "AppLovinInterstitialUnitId";
    static constexpr const char* KeyRewardedUnitId = "AppLovinRewardedUnitId";
    static constexpr const char* KeySdkKey = "AppLovinSdkKey";
    static constexpr const char* KeyAdmobAppIdAndroid = "AppAdmobAppIdAndroid";
    static constexpr const char* KeyAdmobAppIdIos = "AppAdmobAppIdIos";
};

}  // namespace Porthex::Dependencies::AppLovin::Mobile
