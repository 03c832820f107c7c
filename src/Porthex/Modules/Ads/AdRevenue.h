#pragma once
#include <string>

namespace Porthex::Modules::Ads {

// One paid advertisement impression.
struct AdRevenue {
    double Revenue = 0.0;
    std::string Network;
    std::string UnitId;
    // As the provider names it: "banner" for the plug-in banner, else the SDK's format text.
    std::string Format;
    std::string Currency;

    bool operator==(const AdRevenue&) const = default;
};

}  // namespace Porthex::Modules::Ads
