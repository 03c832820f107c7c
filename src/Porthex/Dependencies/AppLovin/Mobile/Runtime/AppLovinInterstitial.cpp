/*
 * Passes interstitial requests to the SDK under one unit id and subscribes to the SDK's events on
 * construction, before any callbacks can be set.
 */
#include "Porthex/Dependencies/AppLovin/Mobile/Runtime/AppLovinInterstitial.h"

#include "Porthex/Dependencies/AppLovin/Mobile/Runtime/FullscreenRelays.h"

namespace Porthex::Dependencies::AppLovin::Mobile::Runtime {

using namespace Sdk::AppLovinMax;
using Events = MaxSdkCallbacks::Interstitial;

AppLovinInterstitial::AppLovinInterstitial(std::string unitId) : _unitId(std::move(unitId)) {
    // Every event of the kind reaches this one object, whatever unit id it names.
    detail::RelayFullscreenEvents<Events>(_sdkEvents, _lifeline);
}

// The relays read this member when they run on the main thread, so a replacement also receives
// events already queued.
void AppLovinInterstitial::SetCallbacks(std::shared_ptr<IInterstitialCallbacks> callbacks) {
    _callbacks = std::move(callbacks);
}

void AppLovinInterstitial::Show() {
    MaxSdk::ShowInterstitial(_unitId, std::nullopt, std::nullopt);
}

void AppLovinInterstitial::Load() {
    MaxSdk::LoadInterstitial(_unitId);
}

bool AppLovinInterstitial::IsReady() {
    return MaxSdk::IsInterstitialReady(_unitId);
}

}  // namespace Porthex::Dependencies::AppLovin::Mobile::Runtime
