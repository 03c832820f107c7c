#include "Porthex/Dependencies/AppLovin/Mobile/Runtime/AppLovinRewarded.h"

#include "Porthex/Dependencies/AppLovin/Mobile/Runtime/AdRevenueFromSdk.h"

namespace Porthex::Dependencies::AppLovin::Mobile::Runtime {

using namespace Sdk::AppLovinMax;
using Events = MaxSdkCallbacks::Rewarded;
using Self = AppLovinRewarded;

AppLovinRewarded::AppLovinRewarded(std::string unitId) : _unitId(std::move(unitId)) {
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
    // The reward's label and amount mean nothing to the game: the booster is fixed by the offer.
    _sdkEvents.push_back(detail::Relay(Events::OnAdReceivedRewardEvent, _lifeline,
                                       [](Self& self, const std::string&, const Reward&, const AdInfo&) {
                                           if (auto c = self._callbacks) c->OnReceivedReward();
                                       }));
    _sdkEvents.push_back(detail::Relay(Events::OnAdRevenuePaidEvent, _lifeline,
                                       [](Self& self, const std::string&, const AdInfo& info) {
                                           if (auto c = self._callbacks) c->OnAdRevenue(detail::ToAdRevenue(info));
                                       }));
}

void AppLovinRewarded::SetCallbacks(std::shared_ptr<IRewardedCallbacks> callbacks) {
    _callbacks = std::move(callbacks);
}

void AppLovinRewarded::Show() { MaxSdk::ShowRewardedAd(_unitId, std::nullopt, std::nullopt); }

void AppLovinRewarded::Load() { MaxSdk::LoadRewardedAd(_unitId); }

bool AppLovinRewarded::IsReady() { return MaxSdk::IsRewardedAdReady(_unitId); }

}  // namespace Porthex::Dependencies::AppLovin::Mobile::Runtime
