#pragma once
// The perk screen's slide: up from below its own height when shown, back down when hidden, the panel
// inactive while out of view.
#include "engine/Core/Component.h"
#include "engine/Core/Handle.h"
#include "engine/UI/RectTransform.h"

#include <functional>

namespace Delvik::UI::Perks::Scripts {

class PerksUpgradesAnimator : public Engine::Component {
public:
    static constexpr float HideDuration = 0.2f;
    static constexpr float ShowDuration = 0.3f;
    static constexpr float ShowDelay = 0.2f;

    // `callback` runs once the panel is in place.
    void AnimateShow(std::function<void()> callback);
    void AnimateHide();

protected:
    void Awake() override;

private:
    Engine::RectTransform* Panel();
    float Offset();

    Engine::Handle<Engine::RectTransform> _rect;
};

}  // namespace Delvik::UI::Perks::Scripts
