#pragma once
// The pulse of the gold or the diamond number when it grows: up to `toScale` and back, restarted from
// scale 1 by every new gain. The two numbers pulse independently.
#include "engine/Core/Component.h"
#include "engine/Core/Handle.h"
#include "engine/Tween/Tween.h"
#include "engine/UI/RectTransform.h"

namespace Delvik::UI::HUD::Scripts {

class ResourcesPanelAnimator : public Engine::Component {
public:
    // Scene-set.
    Engine::Handle<Engine::RectTransform> goldValue;
    Engine::Handle<Engine::RectTransform> diamondValue;
    float toScale = 1.0f;

    // The amount is not shown, only the pulse.
    void AnimateGoldAppend(int count);
    void AnimateDiamondAppend(int count);

    bool IsGoldPulsing() const { return _goldSequence.IsActive(); }
    bool IsDiamondPulsing() const { return _diamondSequence.IsActive(); }

protected:
    void OnDestroy() override;

private:
    using SequenceField = Engine::Sequence ResourcesPanelAnimator::*;
    void Pulse(const Engine::Handle<Engine::RectTransform>& value, SequenceField sequence);

    Engine::Sequence _goldSequence;
    Engine::Sequence _diamondSequence;
};

}  // namespace Delvik::UI::HUD::Scripts
