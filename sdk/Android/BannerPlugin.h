#pragma once
// The makers' Android banner plug-in, as this desktop answers it: the Java class BannerPluginClass with
// static methods called by name, reporting back through an object that implements
// BannerCallbackInterface. It drives the mediation SDK's banner (the AppLovin MAX stand-in) for its one
// unit and calls back from the SDK's thread, as the plug-in does on a phone.
//
//   setupCallback(BannerCallback)      the object that hears every report from then on
//   createBanner(String unitId, boolean adaptive)   once: creates the banner and starts loading it
//   showBanner() hideBanner() startAutoRefresh() stopAutoRefresh()
//   setBannerSize(int width, int height)           the size reported at the next expansion
//
// Reports: onBannerLoaded, onBannerFailedLoad(unitId, description, code), onBannerClicked,
// onBannerShow, onBannerHide (each with the unit id), onAdRevenue(unitId, revenue, network) per
// impression, onAdExpanded(widthPx, heightPx) once a shown banner has an advertisement, and
// onAdCollapsed() when an expanded banner is hidden. The default size comes from the device profile
// ("appLovin": "bannerWidthPx", "bannerHeightPx").
#include "sdk/Android/Java.h"

#include <string>
#include <vector>

namespace Sdk::Android {

inline constexpr const char* BannerPluginClass = "com.qelvar.zelmo.applovin.banner.Banner";
inline constexpr const char* BannerCallbackInterface = "com.qelvar.zelmo.applovin.banner.BannerCallback";

class BannerPlugin {
public:
    struct Call {
        std::string method;
        JavaArgs args;
    };

    // Registers the class (the desktop device does it with its own classes).
    static void Install();
    // The static methods called so far, in order (tests).
    static std::vector<Call> Calls();
    // Forgets the callback object, the banner and the calls (tests; reset the worker as well).
    static void ResetForTests();
};

}  // namespace Sdk::Android
