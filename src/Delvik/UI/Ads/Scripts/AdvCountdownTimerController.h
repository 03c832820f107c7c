#pragma once
// The whole-second countdown shown before a timed interstitial. Its ticks run in game time, and the
// operating system's pause holds the count (ticks that fall meanwhile are lost).
#include "Delvik/Systems/Services/IAdvCountdown.h"

#include "engine/Core/Component.h"
#include "engine/Core/Event.h"
#include "engine/Core/Handle.h"
#include "engine/UI/Text.h"

#include <functional>

namespace Delvik::UI::Ads::Scripts {

class AdvCountdownTimerController : public Engine::Component, public Systems::Services::IAdvCountdown {
public:
    // Scene-set; may be absent.
    Engine::Handle<Engine::Text> timer;

    // The current count's callback; Begin replaces it.
    Engine::Event<> OnTimerEnd;

    // Counts `time` seconds, then hides and calls `callback`.
    void Begin(int time, std::function<void()> callback) override;
    void PauseTimer();
    void ResumeTimer();

    int timeLeft() const { return _timeLeft; }
    bool isRunning() const { return _isRunning; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Countdown();
    void StopTimer();
    void UpdateTimerDisplay();

    int _timeLeft = 0;
    bool _isRunning = false;
    Engine::SubscriptionToken _onPause = 0;
    Engine::SubscriptionToken _onResume = 0;
};

}  // namespace Delvik::UI::Ads::Scripts
