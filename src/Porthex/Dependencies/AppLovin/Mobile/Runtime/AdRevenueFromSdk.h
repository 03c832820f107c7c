#pragma once
// What the interstitial and the rewarded objects share: the revenue record they fill.
#include "Porthex/Modules/Ads/AdRevenue.h"

#include "sdk/AppLovinMax/MaxSdk.h"

namespace Porthex::Dependencies::AppLovin::Mobile::Runtime::detail {

// The SDK reports revenue in US dollars whatever the network.
inline Modules::Ads::AdRevenue ToAdRevenue(const Sdk::AppLovinMax::AdInfo& info) {
    Modules::Ads::AdRevenue revenue;
    revenue.Revenue = info.Revenue;
    revenue.Network = info.NetworkName;
    revenue.UnitId = info.AdUnitIdentifier;
    revenue.Format = info.AdFormat;
    revenue.Currency = "USD";
    return revenue;
}

}  // namespace Porthex::Dependencies::AppLovin::Mobile::Runtime::detail
