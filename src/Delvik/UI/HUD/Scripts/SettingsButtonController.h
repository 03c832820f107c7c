#pragma once
// The heads-up settings button: opens the settings dialog, from the first frame on (it does not wait
// for the level).
#include "Delvik/UI/Settings/Scripts/SettingsDialogController.h"

#include "engine/Core/Component.h"
#include "engine/Core/Handle.h"

namespace Delvik::UI::HUD::Scripts {

class SettingsButtonController : public Engine::Component {
public:
    // Scene-set.
    Engine::Handle<Settings::Scripts::SettingsDialogController> settingsDialogController;

protected:
    void Awake() override;

private:
    void ShowSettings();
};

}  // namespace Delvik::UI::HUD::Scripts
