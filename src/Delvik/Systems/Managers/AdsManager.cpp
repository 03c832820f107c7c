/*
 * Each enable starts two routines: one shows the banner once the ads module is initialised, the
 * other loops through delay, countdown and interstitial. Interstitial and rewarded advertisements
 * take the same path: pause the game, show the advertisement with callbacks that fill a completion
 * source, send an analytics event, wait for the source, resume, and return its value. The loop
 * waits for that answer before it counts the next interval.
 */
#include "Delvik/Systems/Managers/AdsManager.h"

#include "Delvik/Systems/Constants/ConfigDefaults.h"
#include "Delvik/Systems/Constants/ConfigKeys.h"
#include "Delvik/Systems/Constants/Events.h"
#include "Delvik/Systems/Managers/GameManager.h"
#include "Delvik/Systems/Services/AnalyticsService.h"
#include "Delvik/Systems/Services/ConfigService.h"
#include "Delvik/UI/Ads/Scripts/AdvCountdownTimerController.h"
#include "Porthex/Modules/Ads/XAds.h"
#include "Porthex/Modules/RemoteConfig/Runtime/XRemoteConfig.h"
#include "engine/Core/Log.h"

#include <memory>
#include <utility>

namespace Delvik::Systems::Managers {

using Porthex::Modules::Ads::XAds;

namespace {

// A missing manager costs the pause, not the advertisement: the flows go on to show it.
void PauseGame() {
    if (GameManager::Instance)
        GameManager::Instance->PauseGame(true);
    else
        Engine::Log::Error("No GameManager on scene: the advertisement does not pause the game");
}

void ResumeGame() {
    if (GameManager::Instance) GameManager::Instance->ResumeGame();
}

}  // namespace

void AdsManager::Awake() {
    _instance = this;
}

void AdsManager::OnDestroy() {
    if (_instance == this) _instance.Reset();
}

void AdsManager::OnEnable() {
    StartRoutine(&AdsManager::InitBanner);
    StartRoutine(&AdsManager::StartAdsInterval);
}

Engine::Task<> AdsManager::InitBanner(Engine::Handle<AdsManager> /*self*/) {
    co_await Engine::WaitUntil([] { return XAds::IsInitialized(); });
    XAds::Banner::Show();
}

Engine::Task<> AdsManager::StartAdsInterval(Engine::Handle<AdsManager> self) {
    co_await Engine::WaitUntil(
        [] { return Porthex::Modules::RemoteConfig::Runtime::XRemoteConfig::IsInitialized(); });
    // Both values are read once per run of the routine. With a delay of 60 and an interval of 90,
    // the first countdown begins 60 seconds after the configuration is ready, and the next one 90
    // seconds after the first interstitial has answered.
    const int delay = Services::ConfigService::Get<int>(Constants::ConfigKeys::AdsInterstitialDelay,
                                                        Constants::ConfigDefaults::AdsInterstitialDelay);
    const int interval = Services::ConfigService::Get<int>(
        Constants::ConfigKeys::AdsInterstitialInterval, Constants::ConfigDefaults::AdsInterstitialInterval);
    for (bool first = true;; first = false) {
        // The routine ends with its component, so `self` is live at each check.
        if (!self || !self->isActiveAndEnabled()) co_return;
        co_await Engine::Delay(first ? delay : interval);

        if (auto countdown = self->advCountdownTimerController) {
            // Shared with the callback, which may still fire after this routine has moved on or
            // ended; a plain local would then be written to after its lifetime.
            auto ended = std::make_shared<bool>(false);
            countdown->Begin(self->countdownAdvDuration, [ended] { *ended = true; });
            // A countdown that never calls back (destroyed, put away, its callback replaced by another
            // Begin, held and never resumed) must not stop the loop for good: it is waited for no
            // longer than its own length and a margin.
            const Engine::Handle<UI::Ads::Scripts::AdvCountdownTimerController> watched = countdown;
            // With the default length of 3 and the margin of 5, the wait gives up after 8 seconds.
            // A countdown that is destroyed or disabled ends it sooner, with the flag still false.
            auto countdownEnded = Engine::WaitUntil(
                [ended, watched] { return *ended || !watched || !watched->isActiveAndEnabled(); },
                self->countdownAdvDuration + CountdownMarginSeconds);
            bool timedOut = false;
            try {
                co_await countdownEnded;
            } catch (const Engine::TimeoutError&) {
                timedOut = true;
                Engine::Log::Warning(
                    "The advertisement countdown did not end in time: the interstitial follows");
            }
            if (!timedOut && !*ended)
                Engine::Log::Warning("The advertisement countdown ended without its callback");
            if (!self) co_return;
        } else {
            Engine::Log::Warning("AdsManager has no countdown: the interstitial comes unannounced");
        }

        // The result is not read: whether it is true or false, the next interval starts once the
        // answer is in. The condition refers to `answer` in this frame, so it must stay here until
        // the wait is over.
        auto answer = self->ShowInter();
        auto answered = Engine::WaitUntil([&answer] { return answer.IsCompleted(); });
        co_await answered;
        answer.Forget();
    }
}

// The flows run outside the caller's routine: a caller that goes away while the advertisement is up
// must not leave the game paused.
Engine::Task<bool> AdsManager::ShowInter() {
    const Engine::FlowScope detached{Engine::CancellationToken{}};
    return ShowInterFlow();
}

Engine::Task<bool> AdsManager::ShowRewarded(std::string type) {
    const Engine::FlowScope detached{Engine::CancellationToken{}};
    return ShowRewardedFlow(std::move(type));
}

Engine::Task<bool> AdsManager::ShowInterFlow() {
    PauseGame();
    Engine::CompletionSource<bool> answer;
    XAds::Interstitial::Show(
        std::nullopt, [answer]() mutable { answer.SetResult(true); },
        [answer]() mutable { answer.SetResult(false); });
    // Sent as soon as the show is requested, so it also counts interstitials that end in false.
    Services::AnalyticsService::SendEvent(Constants::Events::InterShow);
    const bool shown = co_await answer.GetTask();
    ResumeGame();
    co_return shown;
}

Engine::Task<bool> AdsManager::ShowRewardedFlow(std::string type) {
    PauseGame();
    Engine::CompletionSource<bool> answer;
    // Only the first callback answers true. The other two both answer false, so the caller cannot
    // tell them apart.
    XAds::Rewarded::Show(
        std::nullopt, [answer]() mutable { answer.SetResult(true); },
        [answer]() mutable { answer.SetResult(false); }, [answer]() mutable { answer.SetResult(false); });
    Services::AnalyticsService::SendEvent(Constants::Events::RewardShow,
                                          {{Constants::Events::RewardShowArgType, type}});
    const bool rewarded = co_await answer.GetTask();
    ResumeGame();
    co_return rewarded;
}

}  // namespace Delvik::Systems::Managers
