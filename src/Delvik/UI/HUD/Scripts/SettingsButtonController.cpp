/*
 * Links the button on the same scene object to a dialog set in the scene. Waking subscribes to the
 * click; each click looks the dialog up afresh and shows it, or logs an error when there is none.
 */
#include "Delvik/UI/HUD/Scripts/SettingsButtonController.h"

#include "engine/Core/Log.h"
#include "engine/Core/SceneObject.h"
#include "engine/UI/Button.h"

namespace Delvik::UI::HUD::Scripts {

void SettingsButtonController::Awake() {
    auto* button = sceneObject().GetComponent<Engine::Button>();
    if (!button) {
        Engine::Log::Error("The settings button {} has no button to press", name());
        return;
    }
    // The click handler keeps a handle instead of `this`, so a click that outlives the component
    // does nothing.
    const Engine::Handle<SettingsButtonController> self(this);
    button->onClick.Subscribe([self] {
        if (self) self->ShowSettings();
    });
}

void SettingsButtonController::ShowSettings() {
    auto* dialog = settingsDialogController.Get();
    if (!dialog) {
        Engine::Log::Error("The settings button {} has no settings dialog to show", name());
        return;
    }
    dialog->Show();
}

}  // namespace Delvik::UI::HUD::Scripts
