#pragma once
// The game's advertising driver: the banner once advertising is ready, interstitials on a timer after
// an on-screen countdown, and rewarded advertisements as awaitable answers. The game stays paused
// while an advertisement is up and resumes at the advertisement's first callback.
#include "engine/Core/Component.h"
#include "engine/Core/Handle.h"
#include "engine/Core/Task.h"

#include <string>

namespace Delvik::UI::Ads::Scripts {
class AdvCountdownTimerController;
}

namespace Delvik::Systems::Managers {

class AdsManager : public Engine::Component {
public:
    // The live driver; tests false once it is gone.
    static Engine::Handle<AdsManager> Instance() { return _instance; }

    // Scene-set.
    Engine::Handle<UI::Ads::Scripts::AdvCountdownTimerController> advCountdownTimerController;
    int countdownAdvDuration = 3;
    // How much longer than its length a countdown is waited for, in game seconds.
    static constexpr double CountdownMarginSeconds = 5.0;

    // True when the interstitial was shown and closed, or advertising is switched off.
    Engine::Task<bool> ShowInter();
    // True when the reward was granted. `type` labels the offer in analytics.
    Engine::Task<bool> ShowRewarded(std::string type);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    static Engine::Task<> InitBanner(Engine::Handle<AdsManager> self);
    static Engine::Task<> StartAdsInterval(Engine::Handle<AdsManager> self);
    // Neither touches the driver after its first wait: the game is resumed even if the driver, or
    // the caller's routine, is gone by the time the advertisement answers.
    static Engine::Task<bool> ShowInterFlow();
    static Engine::Task<bool> ShowRewardedFlow(std::string type);

    static inline Engine::Handle<AdsManager> _instance;
};

}  // namespace Delvik::Systems::Managers
