/*
 * Slides the instrument bar by tweening its rect's anchored y between the resting height, read in
 * Awake, and a negative y worked out at each hide. Both slides first kill a tween still running on
 * that rect, so the latest request wins. Showing reuses the offset stored by the last hide as its
 * starting point.
 */
#include "Delvik/UI/HUD/Scripts/InstrumentsAnimator.h"

#include "engine/Core/SceneObject.h"
#include "engine/Tween/Tween.h"

#include <cmath>

namespace Delvik::UI::HUD::Scripts {

using namespace Engine;

void InstrumentsAnimator::Awake() {
    _rect = sceneObject().GetComponent<RectTransform>();
    if (_rect) _showOffset = _rect->anchoredPosition().y;
}

// Repeats the lookup when a slide is asked for before the rect is known; null means the object has
// no rect, and the slide is skipped.
RectTransform* InstrumentsAnimator::Bar() {
    if (!_rect) Awake();
    return _rect.Get();
}

void InstrumentsAnimator::AnimateHide() {
    auto* bar = Bar();
    if (!bar) return;
    // The other slide, when still running, would undo this one at its end.
    Tweens::Kill(Handle<Object>(bar));
    // From the resting place, where the slide starts: a slide cut short left the bar part way.
    _hideOffset = -std::abs(bar->rect().height + _showOffset);
    // A bar 200 high resting at y 20 hides at -|200 + 20| = -220. The callbacks run later, so they
    // hold a handle they can test rather than a bare pointer.
    const Handle<InstrumentsAnimator> self(this);
    Tweens::AnchorPosY(*bar, _hideOffset, HideDuration)
        .SetEase(Ease::InBack, Overshoot)
        .OnStart([self] {
            if (!self || !self->_rect) return;
            self->_rect->SetAnchoredPosition({0.0f, self->_showOffset});
            self->sceneObject().SetActive(true);
        })
        .OnComplete([self] {
            if (self) self->sceneObject().SetActive(false);
        });
}

void InstrumentsAnimator::AnimateShow() {
    auto* bar = Bar();
    if (!bar) return;
    Tweens::Kill(Handle<Object>(bar));
    const Handle<InstrumentsAnimator> self(this);
    Tweens::AnchorPosY(*bar, _showOffset, ShowDuration)
        .SetDelay(ShowDelay)
        .SetEase(Ease::OutBack, Overshoot)
        .OnStart([self] {
            if (!self || !self->_rect) return;
            self->_rect->SetAnchoredPosition({0.0f, self->_hideOffset});
            self->sceneObject().SetActive(true);
        });
}

}  // namespace Delvik::UI::HUD::Scripts
