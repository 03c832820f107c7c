/*
 * Tracks the pressed state from pointer down and up, and raises onClick only if the button is
 * interactable at the moment of the click.
 */
#include "engine/UI/Button.h"

#include "engine/Core/SceneObject.h"
#include "engine/UI/Canvas.h"

namespace Engine {

bool Button::IsInteractable() const {
    return _interactable && isActiveAndEnabled() && CanvasGroup::InteractableFor(sceneObject());
}

void Button::OnPointerDown(PointerEventData&) {
    _pressed = true;
}
void Button::OnPointerUp(PointerEventData&) {
    _pressed = false;
}

void Button::OnPointerClick(PointerEventData&) {
    if (IsInteractable()) onClick.Raise();
}

}  // namespace Engine
