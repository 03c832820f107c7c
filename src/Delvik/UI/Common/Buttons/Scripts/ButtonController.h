#pragma once
// The button of every screen: normal, held and disabled looks, a caption and an optional icon in a
// content row that drops while the button is held, a shimmer sweeping across it while it can be
// pressed, and one click event. Its object carries a Button, an Image (the background) and a
// HorizontalLayoutGroup (the content row).
#include "engine/Core/Component.h"
#include "engine/Core/Event.h"
#include "engine/Core/Handle.h"
#include "engine/Tween/Tween.h"
#include "engine/UI/Button.h"
#include "engine/UI/EventSystem.h"
#include "engine/UI/Graphic.h"
#include "engine/UI/Layout.h"
#include "engine/UI/Text.h"

#include <glm/glm.hpp>

#include <memory>
#include <string_view>

namespace Delvik::UI::Common::Buttons::Scripts {

class ButtonController : public Engine::Component,
                         public Engine::IPointerDownHandler,
                         public Engine::IPointerUpHandler {
public:
    using Sprite = std::shared_ptr<Engine::Sprite>;

    // Scene-set.
    Sprite buttonNormal;
    Sprite buttonPressed;
    Sprite buttonDisabled;
    Sprite buttonNormalMask;
    Sprite buttonPressedMask;
    Engine::Handle<Engine::Image> icon;
    Engine::Handle<Engine::Text> title;
    Engine::Handle<Engine::Image> shimmerMask;
    // Without a stripe the button never shimmers.
    Engine::Handle<Engine::RectTransform> shimmerForeground;
    glm::vec4 enabledTextColor{1.0f, 1.0f, 1.0f, 1.0f};
    glm::vec4 disabledTextColor{0.5f, 0.5f, 0.5f, 1.0f};

    Engine::Event<> OnClick;

    void SetTitle(std::string_view newTitle);
    // Shows the icon element with the sprite, or hides it for none.
    void SetIcon(Sprite newIcon);
    // Before the button exists this only records the flag; creation applies it.
    void SetInteractable(bool interactable);
    bool IsInteractable() const { return _interactable; }
    bool IsShimmering() const { return _shimmerSequence.IsActive(); }

    void OnPointerDown(Engine::PointerEventData& e) override;
    void OnPointerUp(Engine::PointerEventData& e) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void StartShimmer();
    void StopShimmer();
    void SetContainerPadding(float bottom);
    void SetMaskSprite(const Sprite& sprite);

    Engine::Handle<Engine::Image> _background;
    Engine::Handle<Engine::HorizontalLayoutGroup> _container;
    Engine::Handle<Engine::Button> _button;
    int _paddingBottom = 0;
    bool _interactable = true;
    bool _held = false;
    bool _created = false;
    Engine::Sequence _shimmerSequence;
};

}  // namespace Delvik::UI::Common::Buttons::Scripts
