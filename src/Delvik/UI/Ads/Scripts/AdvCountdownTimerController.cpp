/*
 * Shows a countdown that loses one each second and calls back when it runs out. Begin starts a
 * repeating tick, Countdown does the counting, and StopTimer ends the tick and hides the object.
 * Pausing only clears a flag: the tick keeps firing but counts nothing, so resuming needs no new
 * schedule.
 */
#include "Delvik/UI/Ads/Scripts/AdvCountdownTimerController.h"

#include "Porthex/Modules/Game/XGame.h"
#include "engine/Core/SceneObject.h"
#include "engine/Localization/Localization.h"

#include <fmt/args.h>
#include <fmt/format.h>

namespace Delvik::UI::Ads::Scripts {

using Porthex::Modules::Game::XGame;

void AdvCountdownTimerController::Awake() {
    // The handlers hold a handle and test it, so an event that reaches them after the controller
    // is gone does nothing.
    Engine::Handle<AdvCountdownTimerController> self(this);
    _onPause = XGame::OnPause.Subscribe([self] {
        if (self) self->PauseTimer();
    });
    _onResume = XGame::OnResume.Subscribe([self] {
        if (self) self->ResumeTimer();
    });
    sceneObject().SetActive(false);
}

void AdvCountdownTimerController::OnDestroy() {
    XGame::OnPause.Unsubscribe(_onPause);
    XGame::OnResume.Unsubscribe(_onResume);
    CancelInvoke();
}

void AdvCountdownTimerController::Begin(int time, std::function<void()> callback) {
    _timeLeft = time;
    _isRunning = true;
    OnTimerEnd.Clear();
    if (callback) OnTimerEnd.Subscribe(std::move(callback));
    UpdateTimerDisplay();
    // Drops the tick of an unfinished count; with two running, the number would fall twice a
    // second.
    CancelInvoke(&AdvCountdownTimerController::Countdown);
    // Begin(3) shows 3 at once, then 2 and 1, and ends on the third tick.
    InvokeRepeating(&AdvCountdownTimerController::Countdown, 1.0f, 1.0f);
    sceneObject().SetActive(true);
}

void AdvCountdownTimerController::PauseTimer() {
    _isRunning = false;
}

void AdvCountdownTimerController::ResumeTimer() {
    // A count begun at 0 or below still has its last tick pending: held, it would never end and the
    // advertisement would wait for it forever.
    if (_timeLeft > 0 || IsInvoking(&AdvCountdownTimerController::Countdown)) _isRunning = true;
}

void AdvCountdownTimerController::Countdown() {
    if (!_isRunning) return;
    --_timeLeft;
    UpdateTimerDisplay();
    if (_timeLeft > 0) return;
    // Stopped before the callback runs; in the other order, a count begun from the callback would
    // be cancelled straight away.
    StopTimer();
    OnTimerEnd.Raise();
}

void AdvCountdownTimerController::StopTimer() {
    _isRunning = false;
    CancelInvoke(&AdvCountdownTimerController::Countdown);
    sceneObject().SetActive(false);
}

void AdvCountdownTimerController::UpdateTimerDisplay() {
    if (!timer) return;
    const auto pattern = Engine::Localization::Get("key_adv_countdown_placeholder");
    fmt::dynamic_format_arg_store<fmt::format_context> args;
    args.push_back(_timeLeft);
    try {
        timer->SetText(fmt::vformat(pattern, args));
    } catch (const fmt::format_error&) {
        // A broken translation shows the bare number rather than nothing.
        timer->SetText(std::to_string(_timeLeft));
    }
}

}  // namespace Delvik::UI::Ads::Scripts
