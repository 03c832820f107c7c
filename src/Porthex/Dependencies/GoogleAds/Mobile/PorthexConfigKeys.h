#pragma once

namespace Porthex::Dependencies::GoogleAds::Mobile {

// Key names of an advertising back-end this game does not ship; kept so build-side tooling and the
// configuration file agree on them. Nothing reads them at run time.
class PorthexConfigKeys {
public:
    PorthexConfigKeys() = delete;
    static constexpr const char* KeyEnabled = "GoogleAdsEnabled";
    static constexpr const char* KeyAppIdAndroid = "GoogleAdsAppIdAndroid";
    static constexpr const char* KeyAppIdIos = "GoogleAdsAppIdIos";
    static constexpr const char* KeyBannerUnitId = "GoogleAdsBannerUnitId";
    static constexpr const char* KeyInterstitialUnitId = "GoogleAdsInterstitialUnitId";
    static constexpr const char* KeyRewardedUnitId = "GoogleAdsRewardedUnitId";
};

}  // namespace Porthex::Dependencies::GoogleAds::Mobile
