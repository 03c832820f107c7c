/*
 * Puts the item at its small, transparent start, then starts delayed tweens: the container's scale
 * and alpha together, the content's alpha later. A missing container, content or group just drops
 * its own tween.
 */
#include "Delvik/UI/Perks/Scripts/ItemAnimator.h"

#include "engine/Core/SceneObject.h"
#include "engine/Tween/Tween.h"

namespace Delvik::UI::Perks::Scripts {

using namespace Engine;

void ItemAnimator::Awake() {
    _awake = true;
    if (container) _containerGroup = container->sceneObject().GetComponent<CanvasGroup>();
    if (content) _contentGroup = content->sceneObject().GetComponent<CanvasGroup>();
}

void ItemAnimator::AnimateShow(int index) {
    // An item that has never been active has not taken its groups yet.
    if (!_awake) Awake();
    sceneObject().SetActive(true);
    // The start values are set at once because the tweens sit out a delay first; without this the
    // item would show at its old size and alpha until then.
    if (_contentGroup) _contentGroup->SetAlpha(StartAlpha);
    if (_containerGroup) _containerGroup->SetAlpha(StartAlpha);
    if (container) container->SetLocalScale(glm::vec3(StartScale));

    // Index 0 starts at 0.5 and index 3 at 0.5 + 3 * 0.1 = 0.8; the content of index 3 follows at
    // 0.9, as its container's fade ends.
    const float delay = InitialDelay + static_cast<float>(index) * DelayBetweenItems;
    if (container)
        Tweens::Scale(*container, EndScale, AnimationDuration).SetDelay(delay).SetEase(Ease::Flash);
    if (_containerGroup) {
        Tweens::Fade(*_containerGroup, EndAlpha, AnimationDuration).SetDelay(delay).SetEase(Ease::Flash);
    }
    if (_contentGroup) {
        Tweens::Fade(*_contentGroup, EndAlpha, AnimationDuration)
            .SetDelay(delay + AlphaDelay)
            .SetEase(Ease::Flash);
    }
}

}  // namespace Delvik::UI::Perks::Scripts
