#include "Porthex/Dependencies/AppLovin/Mobile/Runtime/AppLovinInterstitial.h"

#include "Porthex/Dependencies/AppLovin/Mobile/Runtime/AdRevenueFromSdk.h"

namespace Porthex::Dependencies::AppLovin::Mobile::Runtime {

using namespace Sdk::AppLovinMax;
using Events = MaxSdkCallbacks::Interstitial;
using Self = AppLovinInterstitial;

AppLovinInterstitial::AppLovinInterstitial(std::string unitId) : _unitId(std::move(unitId)) {
    // Every event of the kind reaches this one object, whatever unit id it names.
    _sdkEvents.push_back(detail::Relay(Events::OnAdLoadedEvent, _lifeline, [](Self& self, const std::string&, const AdInfo&) {
        if (auto c = self._callbacks) c->OnLoaded();
    }));
    _sdkEvents.push_back(detail::Relay(Events::OnAdLoadFailedEvent, _lifeline,
                                       [](Self& self, const std::string&, const ErrorInfo& error) {
                                           if (auto c = self._callbacks) c->OnLoadFailed(error.Message, error.Code);
                                       }));
    _sdkEvents.push_back(detail::Relay(Events::OnAdDisplayedEvent, _lifeline, [](Self& self, const std::string&, const AdInfo&) {
        if (auto c = self._callbacks) c->OnShow();
    }));
    _sdkEvents.push_back(detail::Relay(Events::OnAdClickedEvent, _lifeline, [](Self& self, const std::string&, const AdInfo&) {
        if (auto c = self._callbacks) c->OnClicked();
    }));
    _sdkEvents.push_back(detail::Relay(Events::OnAdHiddenEvent, _lifeline, [](Self& self, const std::string&, const AdInfo&) {
        if (auto c = self._callbacks) c->OnClose();
    }));
    // A failed display ends the show request and counts as a failed load, so the kind reloads.
    _sdkEvents.push_back(detail::Relay(Events::OnAdDisplayFailedEvent, _lifeline,
                                       [](Self& self, const std::string&, const ErrorInfo& error, const AdInfo&) {
                                           auto c = self._callbacks;
                                           if (!c) return;
                                           c->OnShowError();
                                           c->OnLoadFailed(error.Message, error.Code);
                                       }));
    _sdkEvents.push_back(detail::Relay(Events::OnAdRevenuePaidEvent, _lifeline,
                                       [](Self& self, const std::string&, const AdInfo& info) {
                                           if (auto c = self._callbacks) c->OnAdRevenue(detail::ToAdRevenue(info));
                                       }));
}

void AppLovinInterstitial::SetCallbacks(std::shared_ptr<IInterstitialCallbacks> callbacks) {
    _callbacks = std::move(callbacks);
}

void AppLovinInterstitial::Show() { MaxSdk::ShowInterstitial(_unitId, std::nullopt, std::nullopt); }

void AppLovinInterstitial::Load() { MaxSdk::LoadInterstitial(_unitId); }

bool AppLovinInterstitial::IsReady() { return MaxSdk::IsInterstitialReady(_unitId); }

}  // namespace Porthex::Dependencies::AppLovin::Mobile::Runtime
