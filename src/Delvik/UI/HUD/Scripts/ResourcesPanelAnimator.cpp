/*
 * Plays a short scale pulse on the gold or the diamond number. Both entry points share Pulse,
 * telling it which sequence member to use, so a gain in one leaves the other's pulse running.
 */
#include "Delvik/UI/HUD/Scripts/ResourcesPanelAnimator.h"

namespace Delvik::UI::HUD::Scripts {

using namespace Engine;

void ResourcesPanelAnimator::AnimateGoldAppend(int) {
    Pulse(goldValue, &ResourcesPanelAnimator::_goldSequence);
}

void ResourcesPanelAnimator::AnimateDiamondAppend(int) {
    Pulse(diamondValue, &ResourcesPanelAnimator::_diamondSequence);
}

void ResourcesPanelAnimator::Pulse(const Handle<RectTransform>& value, SequenceField field) {
    if (!value) return;
    // Resets the scale left by a pulse cut short, so that repeated gains do not start from an
    // enlarged number.
    value->SetLocalScale(glm::vec3(1.0f));
    auto& sequence = this->*field;
    // Killed where it stands: its completion must not forget the new pulse.
    if (sequence.IsActive()) sequence.Kill(false);
    const Handle<ResourcesPanelAnimator> self(this);
    sequence = Tweens::NewSequence()
                   .Append(Tweens::Scale(*value, toScale, 0.2f).SetEase(Ease::OutBack))
                   .Append(Tweens::Scale(*value, 1.0f, 0.2f).SetEase(Ease::InOutSine));
    // Empties the member once the pulse is over. The member pointer is resolved through the
    // handle, so nothing is written if the component is gone.
    sequence.OnComplete([self, field] {
        if (self) (self.Get()->*field) = {};
    });
}

void ResourcesPanelAnimator::OnDestroy() {
    if (_goldSequence.IsActive()) _goldSequence.Kill(false);
    if (_diamondSequence.IsActive()) _diamondSequence.Kill(false);
}

}  // namespace Delvik::UI::HUD::Scripts
