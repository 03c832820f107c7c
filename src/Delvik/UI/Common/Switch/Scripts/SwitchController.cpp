/*
 * Keeps isOn and the drawn sprite in step. Toggle and SetState write the flag and redraw before
 * raising OnToggle, so a listener already finds the new state in place.
 */
#include "Delvik/UI/Common/Switch/Scripts/SwitchController.h"

#include "engine/Core/SceneObject.h"

namespace Delvik::UI::Common::Switch::Scripts {

void SwitchController::Awake() {
    _image = sceneObject().GetComponent<Engine::Image>();
    _button = sceneObject().GetComponent<Engine::Button>();
    Draw();
    if (_button) {
        // Captured as a handle so that a click arriving after this component is gone does nothing.
        Engine::Handle<SwitchController> self(this);
        _click = _button->onClick.Subscribe([self] {
            if (self) self->Toggle();
        });
    }
}

void SwitchController::OnDestroy() {
    if (_button) _button->onClick.Unsubscribe(_click);
}

void SwitchController::Draw() {
    if (_image) _image->SetSprite(isOn ? imageOn : imageOff);
}

void SwitchController::Toggle() {
    isOn = !isOn;
    Draw();
    OnToggle.Raise(isOn);
}

void SwitchController::SetState(bool newState, bool notify) {
    if (newState == isOn) return;
    isOn = newState;
    Draw();
    if (notify) OnToggle.Raise(newState);
}

}  // namespace Delvik::UI::Common::Switch::Scripts
