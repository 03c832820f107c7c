#include "Porthex/Dependencies/AppLovin/Mobile/Runtime/AppLovinRewarded.h"

#include "Porthex/Dependencies/AppLovin/Mobile/Runtime/FullscreenRelays.h"

namespace Porthex::Dependencies::AppLovin::Mobile::Runtime {

using namespace Sdk::AppLovinMax;
using Events = MaxSdkCallbacks::Rewarded;
using Self = AppLovinRewarded;

AppLovinRewarded::AppLovinRewarded(std::string unitId) : _unitId(std::move(unitId)) {
    // Every event of the kind reaches this one object, whatever unit id it names.
    detail::RelayFullscreenEvents<Events>(_sdkEvents, _lifeline);
    // The reward's label and amount mean nothing to the game: the booster is fixed by the offer.
    _sdkEvents.push_back(detail::Relay(Events::OnAdReceivedRewardEvent, _lifeline,
                                       [](Self& self, const std::string&, const Reward&, const AdInfo&) {
                                           if (auto c = self._callbacks) c->OnReceivedReward();
                                       }));
}

void AppLovinRewarded::SetCallbacks(std::shared_ptr<IRewardedCallbacks> callbacks) {
    _callbacks = std::move(callbacks);
}

void AppLovinRewarded::Show() {
    MaxSdk::ShowRewardedAd(_unitId, std::nullopt, std::nullopt);
}

void AppLovinRewarded::Load() {
    MaxSdk::LoadRewardedAd(_unitId);
}

bool AppLovinRewarded::IsReady() {
    return MaxSdk::IsRewardedAdReady(_unitId);
}

}  // namespace Porthex::Dependencies::AppLovin::Mobile::Runtime
