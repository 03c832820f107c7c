#pragma once
// The settings dialog: sound, music and vibration switches and the language stepper with its flag.
// Every change goes straight to SettingsService; closing the dialog flushes the storage. Its handlers
// are bound at its first frame, so the first opening only draws the stored settings.
#include "Delvik/Systems/Constants/SettingsKeys.h"
#include "Delvik/UI/Common/Switch/Scripts/SwitchController.h"
#include "Delvik/UI/Settings/Scripts/Languages.h"
#include "engine/Core/Component.h"
#include "engine/Core/Event.h"
#include "engine/Core/Handle.h"
#include "engine/UI/Button.h"
#include "engine/UI/Graphic.h"

#include <memory>
#include <vector>

namespace Delvik::UI::Settings::Scripts {

class SettingsDialogController : public Engine::Component {
public:
    struct LanguageItem {
        Languages language = Languages::English;
        std::shared_ptr<Engine::Sprite> icon;
    };

    // Scene-set.
    Engine::Handle<Engine::Button> close;
    Engine::Handle<Common::Switch::Scripts::SwitchController> soundSwitch;
    Engine::Handle<Common::Switch::Scripts::SwitchController> musicSwitch;
    Engine::Handle<Common::Switch::Scripts::SwitchController> vibrationSwitch;
    Engine::Handle<Engine::Image> languageImage;
    Engine::Handle<Engine::Button> languagePrev;
    Engine::Handle<Engine::Button> languageNext;
    // The stepping order, each language with its flag.
    std::vector<LanguageItem> languagesIcons;

    void Show();
    // Flushes the storage without waiting for it, then hides the dialog.
    void Close();

    void PreviousLanguage();
    void NextLanguage();

protected:
    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void Redraw();
    // The first entry of the current language, or -1.
    int CurrentIndex() const;

    std::vector<Engine::ScopedSubscription> _bindings;
    Engine::ScopedSubscription _settingsUpdate;
};

}  // namespace Delvik::UI::Settings::Scripts
