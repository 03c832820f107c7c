/*
 * Runs one banner offer at a time: Show stores the booster, activates the object and starts
 * Countdown. The offer ends by a tap, which raises OnCollect with the booster, or by time running
 * out, which just hides the banner. Show and Hide stop the routine in _countdown first, so two
 * countdowns never drive the same bar.
 */
#include "Delvik/UI/HUD/Scripts/BoosterTimerController.h"

#include "Delvik/Systems/Managers/AudioManager.h"
#include "engine/Core/SceneObject.h"
#include "engine/Core/Time.h"
#include "engine/UI/Button.h"

#include <algorithm>
#include <limits>

namespace Delvik::UI::HUD::Scripts {

using Systems::Managers::AudioManager;
using Systems::Managers::SfxKey;

void BoosterTimerController::Start() {
    if (auto* button = sceneObject().GetComponent<Engine::Button>()) {
        Engine::Handle<BoosterTimerController> self(this);
        button->onClick.Subscribe([self] {
            if (self) self->Collect();
        });
    }
    sceneObject().SetActive(false);
}

void BoosterTimerController::Show(Booster booster, std::int64_t duration) {
    _countdown.Stop();
    _booster = std::move(booster);
    sceneObject().SetActive(true);
    _countdown = StartRoutine(&BoosterTimerController::Countdown, duration);
}

void BoosterTimerController::Hide() {
    _countdown.Stop();
    sceneObject().SetActive(false);
}

void BoosterTimerController::Collect() {
    // Hidden before the event is raised, so a listener that shows the banner again is not undone
    // by this call.
    Hide();
    if (auto* audio = AudioManager::Instance.Get()) audio->PlaySfx(SfxKey::UiClick, 1.0f);
    OnCollect.Raise(_booster);
}

Engine::Task<> BoosterTimerController::Countdown(Engine::Handle<BoosterTimerController> self,
                                                 std::int64_t duration) {
    float timeLeft = static_cast<float>(duration) / 1000.0f;
    // The bar counts in 32-bit milliseconds; a longer offer shows as the longest it can.
    constexpr std::int64_t Max = std::numeric_limits<std::int32_t>::max();
    constexpr std::int64_t Min = std::numeric_limits<std::int32_t>::min();
    if (self->countdownProgress)
        self->countdownProgress->SetMaxProgress(static_cast<int>(std::clamp(duration, Min, Max)));
    while (true) {
        if (!self) co_return;
        // A duration of zero or less hides the banner on the first pass.
        if (timeLeft <= 0.0f) {
            // Hide stops whatever _countdown holds; emptying it first keeps this routine from
            // stopping itself while it runs.
            self->_countdown = {};
            self->Hide();
            co_return;
        }
        timeLeft -= Engine::Time::deltaTime();
        if (self->countdownProgress) {
            // Done in double because float would round the upper limit up to 2147483648, which no
            // longer fits an int. On its last frame the time can be below zero: -0.5 seconds gives
            // -500.
            const double ms = std::clamp(static_cast<double>(timeLeft) * 1000.0, static_cast<double>(Min),
                                         static_cast<double>(Max));
            self->countdownProgress->SetProgress(static_cast<int>(ms));
        }
        co_await Engine::NextFrame();
    }
}

}  // namespace Delvik::UI::HUD::Scripts
