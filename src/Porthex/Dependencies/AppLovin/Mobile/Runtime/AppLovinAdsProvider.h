#pragma once
// The advertising provider over the mediation SDK: its start-up starts the SDK, waits for it, and then
// builds the banner, the interstitial and the rewarded objects, each bound to its unit id from the
// package configuration. The getters answer nothing until then.
#include "Porthex/Dependencies/AppLovin/Mobile/Runtime/AppLovinBanner.h"
#include "Porthex/Dependencies/AppLovin/Mobile/Runtime/AppLovinInterstitial.h"
#include "Porthex/Dependencies/AppLovin/Mobile/Runtime/AppLovinRewarded.h"
#include "Porthex/Modules/Ads/IAdsProvider.h"

#include <memory>

namespace Porthex::Dependencies::AppLovin::Mobile::Runtime {

class AppLovinAdsProvider final : public Modules::Ads::IAdsProvider {
public:
    Engine::Task<> Init() override;
    std::shared_ptr<Modules::Ads::IBanner> GetBanner() override { return _banner; }
    std::shared_ptr<Modules::Ads::IInterstitial> GetInterstitial() override { return _interstitial; }
    std::shared_ptr<Modules::Ads::IRewarded> GetRewarded() override { return _rewarded; }

private:
    std::shared_ptr<AppLovinBanner> _banner;
    std::shared_ptr<AppLovinInterstitial> _interstitial;
    std::shared_ptr<AppLovinRewarded> _rewarded;
};

}  // namespace Porthex::Dependencies::AppLovin::Mobile::Runtime
