#include "Delvik/UI/Perks/Scripts/PerksUpgradesAnimator.h"

#include "engine/Core/SceneObject.h"
#include "engine/Tween/Tween.h"

#include <cmath>

namespace Delvik::UI::Perks::Scripts {

using namespace Engine;

void PerksUpgradesAnimator::Awake() {
    _rect = sceneObject().GetComponent<RectTransform>();
}

RectTransform* PerksUpgradesAnimator::Panel() {
    // The panel starts hidden: the first show comes before this component has woken.
    if (!_rect) Awake();
    return _rect.Get();
}

float PerksUpgradesAnimator::Offset() {
    const auto* panel = Panel();
    return -std::abs(panel->rect().height + panel->anchoredPosition().y);
}

void PerksUpgradesAnimator::AnimateShow(std::function<void()> callback) {
    sceneObject().SetActive(true);
    auto* panel = Panel();
    if (!panel) return;
    // A slide still running (the closing one, when the screen is opened again) would put the screen
    // away at its end.
    Tweens::Kill(Handle<Object>(panel));
    panel->SetAnchoredPosition({0.0f, Offset()});
    Tweens::AnchorPosY(*panel, 0.0f, ShowDuration)
        .SetDelay(ShowDelay)
        .SetEase(Ease::InOutSine)
        .OnComplete([callback = std::move(callback)] {
            if (callback) callback();
        });
}

void PerksUpgradesAnimator::AnimateHide() {
    auto* panel = Panel();
    if (!panel) return;
    Tweens::Kill(Handle<Object>(panel));
    const Handle<PerksUpgradesAnimator> self(this);
    Tweens::AnchorPosY(*panel, Offset(), HideDuration)
        .SetEase(Ease::InOutSine)
        .OnStart([self] {
            if (!self || !self->_rect) return;
            self->_rect->SetAnchoredPosition({0.0f, 0.0f});
            self->sceneObject().SetActive(true);
        })
        .OnComplete([self] {
            if (!self) return;
            self->sceneObject().SetActive(false);
            if (self->_rect) self->_rect->SetAnchoredPosition({0.0f, 0.0f});
        });
}

}  // namespace Delvik::UI::Perks::Scripts
