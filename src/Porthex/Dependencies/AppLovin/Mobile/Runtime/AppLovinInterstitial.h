#pragma once
// The interstitial kind over the mediation SDK's interstitial unit: requests go to the SDK for the unit
// id, and the SDK's events, handed to the main thread, become the kind's callbacks. Events that arrive
// before SetCallbacks are dropped.
#include "Porthex/Dependencies/AppLovin/Mobile/Runtime/MainThreadRelay.h"
#include "Porthex/Modules/Ads/IAdsProvider.h"

#include <memory>
#include <string>
#include <vector>

namespace Porthex::Dependencies::AppLovin::Mobile::Runtime {

class AppLovinInterstitial final : public Modules::Ads::IInterstitial {
public:
    explicit AppLovinInterstitial(std::string unitId);

    void SetCallbacks(std::shared_ptr<IInterstitialCallbacks> callbacks) override;
    void Show() override;
    void Load() override;
    bool IsReady() override;

    const std::shared_ptr<IInterstitialCallbacks>& callbacks() const { return _callbacks; }

private:
    std::string _unitId;
    std::shared_ptr<IInterstitialCallbacks> _callbacks;
    detail::Lifeline<AppLovinInterstitial> _lifeline{this};
    std::vector<Sdk::AppLovinMax::SdkSubscription> _sdkEvents;  // dropped before the lifeline
};

}  // namespace Porthex::Dependencies::AppLovin::Mobile::Runtime
