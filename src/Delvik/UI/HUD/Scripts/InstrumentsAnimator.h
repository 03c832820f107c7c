#pragma once
// The instrument bar's slide: down out of view and back. The tweens are not kept, so a show asked
// right after a hide starts once the hide has ended (the show's delay equals the hide's length).
#include "engine/Core/Component.h"
#include "engine/Core/Handle.h"
#include "engine/UI/RectTransform.h"

namespace Delvik::UI::HUD::Scripts {

class InstrumentsAnimator : public Engine::Component {
public:
    static constexpr float HideDuration = 0.2f;
    static constexpr float ShowDuration = 0.3f;
    static constexpr float ShowDelay = 0.2f;
    static constexpr float Overshoot = 0.6f;

    void AnimateShow();
    void AnimateHide();

protected:
    void Awake() override;

private:
    Engine::RectTransform* Bar();

    Engine::Handle<Engine::RectTransform> _rect;
    float _hideOffset = 0.0f;
    float _showOffset = 0.0f;
};

}  // namespace Delvik::UI::HUD::Scripts
