#pragma once
// The pop-in of one group or row of the perk screen: it grows and fades in after a delay that staggers
// it behind the items before it; its content fades in a little later. Tweens are not kept, so a new
// pop-in does not stop an earlier one.
#include "engine/Core/Component.h"
#include "engine/Core/Handle.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/RectTransform.h"

namespace Delvik::UI::Perks::Scripts {

class ItemAnimator : public Engine::Component {
public:
    // Scene-set: the container carries a canvas group; the content, when there is one, too.
    Engine::Handle<Engine::RectTransform> container;
    Engine::Handle<Engine::RectTransform> content;

    static constexpr float AnimationDuration = 0.1f;
    static constexpr float InitialDelay = 0.5f;
    static constexpr float DelayBetweenItems = 0.1f;
    static constexpr float StartScale = 0.8f;
    static constexpr float EndScale = 1.0f;
    static constexpr float StartAlpha = 0.0f;
    static constexpr float EndAlpha = 1.0f;
    static constexpr float AlphaDelay = 0.1f;

    // Pops the item in as the index-th of a staggered list.
    void AnimateShow(int index);

protected:
    void Awake() override;

private:
    Engine::Handle<Engine::CanvasGroup> _containerGroup;
    Engine::Handle<Engine::CanvasGroup> _contentGroup;
    bool _awake = false;
};

}  // namespace Delvik::UI::Perks::Scripts
