#pragma once
// The heads-up settings button: opens the settings dialog, from the first frame on (it does not wait
// for the level).
#include "engine/Core/Component.h"
#include "engine/Core/Handle.h"

namespace Delvik::UI::HUD::Scripts {

// The settings dialog as this button needs it; the dialog's component implements it.
class ISettingsDialog {
public:
    virtual ~ISettingsDialog() = default;
    virtual void Show() = 0;
};

class SettingsButtonController : public Engine::Component {
public:
    // Scene-set: a component that is an ISettingsDialog.
    Engine::Handle<Engine::Component> settingsDialogController;

protected:
    void Awake() override;

private:
    void ShowSettings();
};

}  // namespace Delvik::UI::HUD::Scripts
