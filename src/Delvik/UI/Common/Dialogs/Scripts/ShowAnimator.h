#pragma once
// A pop-in each time its object is enabled: a fade and an elastic grow, optionally followed by an
// endless pulse. Its object carries a CanvasGroup.
#include "engine/Core/Component.h"
#include "engine/Core/Handle.h"
#include "engine/Tween/Tween.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/RectTransform.h"

namespace Delvik::UI::Common::Dialogs::Scripts {

class ShowAnimator : public Engine::Component {
public:
    // Scene-set.
    float delay = 0.0f;
    bool pulse = false;
    float startScale = 0.4f;
    float scaleDuration = 0.7f;
    float scaleOvershoot = 0.7f;
    float fadeDuration = 0.2f;
    float pulseScale = 1.1f;
    float pulseDelay = 0.7f;

    const Engine::Sequence& latestSequence() const { return _sequence; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    Engine::Handle<Engine::CanvasGroup> _canvasGroup;
    Engine::Handle<Engine::RectTransform> _rect;
    Engine::Sequence _sequence;
};

}  // namespace Delvik::UI::Common::Dialogs::Scripts
