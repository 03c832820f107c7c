/*
 * Plays the banner's entrance as one chain of tweens and starts the chest's wiggle when the chain
 * completes. Both are held in _sequence, so one Kill stops whichever is running. AnimateShow does
 * that first, then resets the poses the tweens change; it needs the rect cached by Awake and the
 * three scene-set ones.
 */
#include "Delvik/UI/HUD/Scripts/BoosterTimerAnimator.h"

#include "engine/Core/SceneObject.h"

namespace Delvik::UI::HUD::Scripts {

using namespace Engine;

void BoosterTimerAnimator::Awake() {
    _rect = sceneObject().GetComponent<RectTransform>();
}

void BoosterTimerAnimator::AnimateShow() {
    if (_sequence) _sequence.Kill(false);
    if (!_rect || !container || !chestContainer || !label) return;
    _rect->SetAnchoredPosition(startPosition);
    container->SetSizeDelta({container->sizeDelta().x, containerStartHeight});
    // A banner hidden mid-pulse or mid-tip would otherwise come back tilted or swollen.
    chestContainer->SetLocalRotationZ(0.0f);
    chestContainer->SetLocalScale(glm::vec3(1.0f));
    label->SetLocalScale(glm::vec3(1.0f));

    Handle<BoosterTimerAnimator> self(this);
    // The steps run one after another and last 1.9 seconds in all. The slide moves x alone, so the
    // banner's height on screen comes from startPosition.y, and the container keeps its width
    // while it grows.
    _sequence = Tweens::NewSequence()
                    .Append(Tweens::AnchorPosX(*_rect, targetPosition.x, 0.5f).SetEase(Ease::OutBack))
                    .Append(Tweens::Size(*container, {container->sizeDelta().x, containerEndHeight}, 0.2f)
                                .SetEase(Ease::Linear))
                    .AppendInterval(0.2f)
                    .Append(Tweens::Scale(*label, 1.1f, 0.2f).SetEase(Ease::OutBack))
                    .Append(Tweens::Scale(*label, 1.0f, 0.2f).SetEase(Ease::InOutSine))
                    .AppendInterval(0.2f)
                    .Append(Tweens::Scale(*chestContainer, 1.1f, 0.2f).SetEase(Ease::OutBack))
                    .Append(Tweens::Scale(*chestContainer, 1.0f, 0.2f).SetEase(Ease::InOutSine))
                    .OnComplete([self] {
                        if (self) self->StartWiggle();
                    });
}

void BoosterTimerAnimator::StartWiggle() {
    if (!chestContainer) return;
    // Yoyo plays each second pass backwards: 2 seconds upright, 0.2 to tilt, 0.2 back, then the
    // pause again, which leaves about 4 seconds upright between tilts.
    _sequence = Tweens::NewSequence()
                    .AppendInterval(2.0f)
                    .Append(Tweens::RotateZ(*chestContainer, 10.0f, 0.2f).SetEase(Ease::InBack, 4.0f))
                    .SetLoops(-1, LoopType::Yoyo);
}

void BoosterTimerAnimator::OnDisable() {
    // The wiggle has no end of its own and must be stopped here.
    if (_sequence) _sequence.Kill(false);
}

}  // namespace Delvik::UI::HUD::Scripts
