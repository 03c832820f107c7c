#pragma once
// The booster banner's entrance (slide in, grow, two little pulses) and, after it, the chest's endless
// wiggle. Both stop where they stand when the banner hides.
#include "engine/Core/Component.h"
#include "engine/Core/Handle.h"
#include "engine/Tween/Tween.h"
#include "engine/UI/RectTransform.h"

#include <glm/glm.hpp>

namespace Delvik::UI::HUD::Scripts {

class BoosterTimerAnimator : public Engine::Component {
public:
    // Scene-set.
    Engine::Handle<Engine::RectTransform> container;
    Engine::Handle<Engine::RectTransform> chestContainer;
    Engine::Handle<Engine::RectTransform> label;
    glm::vec2 startPosition{0.0f};
    glm::vec2 targetPosition{0.0f};
    float containerStartHeight = 0.0f;
    float containerEndHeight = 0.0f;

    void AnimateShow();
    const Engine::Sequence& sequence() const { return _sequence; }

protected:
    void Awake() override;
    void OnEnable() override { AnimateShow(); }
    void OnDisable() override;

private:
    void StartWiggle();

    Engine::Handle<Engine::RectTransform> _rect;
    Engine::Sequence _sequence;
};

}  // namespace Delvik::UI::HUD::Scripts
