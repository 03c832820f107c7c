#pragma once
// A clickable button: raises onClick on each click while interactable (its own flag and every
// CanvasGroup above it). It sits on an object with a raycast-target graphic (usually an Image).
#include "engine/Core/Component.h"
#include "engine/Core/Event.h"
#include "engine/UI/EventSystem.h"

namespace Engine {

class Button : public Component,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler {
public:
    bool interactable() const { return _interactable; }
    void SetInteractable(bool v) { _interactable = v; }
    // Its own flag and the canvas groups above it.
    bool IsInteractable() const;
    bool isPressed() const { return _pressed; }

    Event<> onClick;

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerClick(PointerEventData& e) override;

private:
    bool _interactable = true;
    bool _pressed = false;
};

}  // namespace Engine
