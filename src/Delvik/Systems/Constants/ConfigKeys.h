#pragma once
// Remotely configured values, each read with its ConfigDefaults twin as the default.

namespace Delvik::Systems::Constants {

struct ConfigKeys {
    static constexpr const char* BoostDuration = "Boost_Duration";
    static constexpr const char* BoostBannerDuration = "Boost_Banner_Duration";
    static constexpr const char* AutoSaveInterval = "AutoSave_Timer";
    static constexpr const char* AdsInterstitialInterval = "Inter_Timer";
    static constexpr const char* AdsInterstitialDelay = "Inter_Delay";
    static constexpr const char* AppReviewTime = "Review_Timer";
};

}  // namespace Delvik::Systems::Constants
