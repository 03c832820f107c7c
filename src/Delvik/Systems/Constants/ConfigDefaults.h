#pragma once
// Coded defaults of the remote values, in seconds.
#include <cstdint>

namespace Delvik::Systems::Constants {

struct ConfigDefaults {
    static constexpr std::int32_t BoostDuration = 180;
    static constexpr std::int32_t BoostBannerDuration = 60;
    static constexpr std::int32_t AutoSaveInterval = 20;
    static constexpr std::int32_t AdsInterstitialInterval = 90;
    static constexpr std::int32_t AdsInterstitialDelay = 350;
    static constexpr std::int32_t AppReviewTime = 300;
};

}  // namespace Delvik::Systems::Constants
