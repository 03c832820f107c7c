#pragma once
// The pointer hints: at its first frame, once the level is up, arms every hint the player has not seen;
// a hint that fires shows the pulsing pointer for 2 s of game time and is marked completed at once.
// The step table lives for the process; a controller takes back what it armed when it goes, so a
// later level arms the steps afresh.
#include "Delvik/UI/Tutorial/Scripts/TutorialStep.h"
#include "engine/Core/Component.h"
#include "engine/Core/Event.h"
#include "engine/Core/Handle.h"
#include "engine/Tween/Tween.h"
#include "engine/UI/RectTransform.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Delvik::UI::Tutorial::Scripts {

class TutorialController : public Engine::Component {
public:
    using StepTable = std::vector<std::pair<std::string, std::shared_ptr<TutorialStep>>>;

    static constexpr float HideDelay = 2.0f;
    static constexpr float PulseScale = 1.2f;
    static constexpr float PulseDuration = 0.5f;

    // "attack_block", "upgrade_instrument", "upgrade_perk", in that order.
    static const StepTable& Steps();

    // Scene-set: the pointer's image on a screen-space canvas.
    Engine::Handle<Engine::RectTransform> pointer;

    // Shows the pointer at a screen point with its pulse, and hides it 2 s of game time later.
    void LaunchTutorial(glm::vec3 position);
    void HideTutorial();

    bool IsPulsing() const { return _pulseTween.IsActive(); }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    static Engine::Task<> Arm(Engine::Handle<TutorialController> self);
    void ArmSteps(Systems::Managers::LevelManager& level);
    void KillPulse();

    Engine::Tween _pulseTween;
    struct Armed {
        std::shared_ptr<TutorialStep> step;
        Engine::SubscriptionToken token;
    };
    std::vector<Armed> _armed;
};

}  // namespace Delvik::UI::Tutorial::Scripts
