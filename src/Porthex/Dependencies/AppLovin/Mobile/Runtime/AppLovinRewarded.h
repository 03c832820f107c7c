#pragma once
// The rewarded kind over the mediation SDK's rewarded unit: requests go to the SDK for the unit
// id, and the SDK's events, handed to the main thread, become the kind's callbacks. Events that arrive
// before SetCallbacks are dropped.
#include "Porthex/Dependencies/AppLovin/Mobile/Runtime/MainThreadRelay.h"
#include "Porthex/Modules/Ads/IAdsProvider.h"

#include <memory>
#include <string>
#include <vector>

namespace Porthex::Dependencies::AppLovin::Mobile::Runtime {

class AppLovinRewarded final : public Modules::Ads::IRewarded {
public:
    explicit AppLovinRewarded(std::string unitId);

    void SetCallbacks(std::shared_ptr<IRewardedCallbacks> callbacks) override;
    void Show() override;
    void Load() override;
    bool IsReady() override;

    const std::shared_ptr<IRewardedCallbacks>& callbacks() const { return _callbacks; }

private:
    std::string _unitId;
    std::shared_ptr<IRewardedCallbacks> _callbacks;
    detail::Lifeline<AppLovinRewarded> _lifeline{this};
    std::vector<Sdk::AppLovinMax::SdkSubscription> _sdkEvents;  // dropped before the lifeline
};

}  // namespace Porthex::Dependencies::AppLovin::Mobile::Runtime
