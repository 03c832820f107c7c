/*
 * Arms the uncompleted steps of a process-wide table once the level is ready and shows a pulsing
 * pointer when one of them fires. Start runs Arm, which waits for the level and hands it to
 * ArmSteps; from then on each step reports through its OnLaunchRequested event. Because the step
 * objects outlive the controller, OnDestroy has to leave them unsubscribed and idle for the next
 * one.
 */
#include "Delvik/UI/Tutorial/Scripts/TutorialController.h"

#include "Delvik/Systems/Managers/LevelManager.h"
#include "Delvik/Systems/Services/PlayerService.h"
#include "Delvik/UI/Tutorial/Scripts/AttackBlock.h"
#include "Delvik/UI/Tutorial/Scripts/UpgradeInstrument.h"
#include "Delvik/UI/Tutorial/Scripts/UpgradePerk.h"
#include "engine/Core/SceneObject.h"

namespace Delvik::UI::Tutorial::Scripts {

using Systems::Managers::LevelManager;

const TutorialController::StepTable& TutorialController::Steps() {
    static const StepTable steps{
        {"attack_block", std::make_shared<AttackBlock>()},
        {"upgrade_instrument", std::make_shared<UpgradeInstrument>()},
        {"upgrade_perk", std::make_shared<UpgradePerk>()},
    };
    return steps;
}

void TutorialController::Start() {
    StartRoutine(&TutorialController::Arm);
}

Engine::Task<> TutorialController::Arm(Engine::Handle<TutorialController> self) {
    const auto level = co_await LevelManager::WaitForLevel(self->scene(), LevelManager::NotFoundMessageUi);
    // The routine ends with its component and the wait with its level: both are live here.
    self->ArmSteps(*level);
}

void TutorialController::ArmSteps(LevelManager& level) {
    const auto player = level.PlayerService();
    for (const auto& [id, step] : Steps()) {
        if (player->HasTutorialComplete(id)) continue;
        const Engine::Handle<TutorialController> self(this);
        // The handler is stored in the step's own event, so a shared pointer to the step would be
        // a cycle, and one to the player service would keep that service alive for as long as the
        // subscription lasts.
        const std::weak_ptr<Systems::Services::PlayerService> weakPlayer = player;
        const std::weak_ptr<TutorialStep> weakStep = step;
        // Subscribed before Init: a step may launch inside it.
        const auto token =
            step->OnLaunchRequested.Subscribe([self, weakPlayer, weakStep, id = id](glm::vec3 position) {
                if (self) self->LaunchTutorial(position);
                if (auto p = weakPlayer.lock()) p->CompleteTutorial(id);
                // Stops the fired step from looking further. The step stays in _armed, so
                // OnDestroy calls its Destroy a second time, and a step's Destroy must bear being
                // repeated.
                if (auto s = weakStep.lock()) s->Destroy();
            });
        _armed.push_back({step, token});
        step->Init(level);
    }
}

void TutorialController::OnDestroy() {
    for (const auto& armed : _armed) {
        // Unsubscribing comes first, so nothing the step does while it is torn down can reach this
        // controller.
        armed.step->OnLaunchRequested.Unsubscribe(armed.token);
        armed.step->Destroy();
    }
    _armed.clear();
    KillPulse();
}

void TutorialController::LaunchTutorial(glm::vec3 position) {
    if (!pointer) {
        Engine::Log::Error("TutorialController has no pointer: the hint is not shown");
        return;
    }
    pointer->SetPosition(glm::vec2(position));
    pointer->sceneObject().SetActive(true);

    // A second hint may come while the first still pulses. The old tween is ended and the scale
    // put back to 1, so the new pulse starts from full size and not from somewhere up to 1.2.
    KillPulse();
    pointer->SetLocalScale(glm::vec3(1.0f));
    const Engine::Handle<Engine::RectTransform> rect = pointer;
    _pulseTween = Engine::Tweens::Scale(*pointer, PulseScale, PulseDuration)
                      .SetEase(Engine::Ease::OutSine)
                      .SetLoops(-1, Engine::LoopType::Yoyo)
                      .OnKill([rect] {
                          if (rect) rect->SetLocalScale(glm::vec3(1.0f));
                      });

    // Drops the hide still pending from an earlier hint: one launched 1.5 s after another would
    // otherwise vanish after 0.5 s.
    CancelInvoke(&TutorialController::HideTutorial);
    Invoke(&TutorialController::HideTutorial, HideDelay);
}

void TutorialController::HideTutorial() {
    KillPulse();
    if (pointer) pointer->sceneObject().SetActive(false);
}

void TutorialController::KillPulse() {
    if (_pulseTween.IsActive()) _pulseTween.Kill(false);
}

}  // namespace Delvik::UI::Tutorial::Scripts
