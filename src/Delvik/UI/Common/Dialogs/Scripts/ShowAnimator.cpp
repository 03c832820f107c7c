/*
 * Plays the pop-in from OnEnable: alpha runs from 0 to 1 and scale from startScale to 1, joined in
 * one sequence so that both run side by side after the same delay. The handles come from Awake,
 * and a missing one simply leaves out its half.
 */
#include "Delvik/UI/Common/Dialogs/Scripts/ShowAnimator.h"

#include "engine/Core/SceneObject.h"

#include <limits>

namespace Delvik::UI::Common::Dialogs::Scripts {

using namespace Engine;

void ShowAnimator::Awake() {
    _canvasGroup = sceneObject().GetComponent<CanvasGroup>();
    _rect = sceneObject().GetComponent<RectTransform>();
}

void ShowAnimator::OnEnable() {
    // An earlier pop-in (or its endless pulse) would fight the new one over the scale.
    if (_sequence) _sequence.Kill(false);
    if (_canvasGroup) _canvasGroup->SetAlpha(0.0f);
    if (_rect) _rect->SetLocalScale(glm::vec3(startScale));
    _sequence = Tweens::NewSequence();
    if (_canvasGroup)
        _sequence.Join(Tweens::Fade(*_canvasGroup, 1.0f, fadeDuration).SetDelay(delay).SetEase(Ease::Flash));
    if (_rect) {
        _sequence.Join(Tweens::Scale(*_rect, 1.0f, scaleDuration)
                           .SetDelay(delay)
                           .SetEase(Ease::OutElastic, scaleOvershoot));
        // pulseDelay counts from the start of the sequence, not from the end of the grow. With the
        // defaults the grow ends at 0 + 0.7 seconds, just as the pulse begins.
        if (pulse) {
            _sequence.Join(Tweens::Scale(*_rect, pulseScale, 1.0f)
                               .SetDelay(pulseDelay)
                               .SetEase(Ease::InOutSine)
                               .SetLoops(std::numeric_limits<int>::max(), LoopType::Yoyo));
        }
    }
}

void ShowAnimator::OnDestroy() {
    if (_sequence) _sequence.Kill(false);
}

}  // namespace Delvik::UI::Common::Dialogs::Scripts
