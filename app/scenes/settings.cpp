// The settings dialog (--scene settings): its sound, music and vibration switches and the language
// stepper with the flags, and the pointer hint tapping the next-language arrow. The scene stands in for
// the level in applying the language, and plays the hint itself: with no level on the scene the hints'
// controller stays switched off (it would only report the missing level). The music switch it flips
// for show is put back when it ends.
#include "Delvik/Scene/Screens.h"
#include "Delvik/Scene/Widgets.h"
#include "Delvik/Systems/Services/SettingsService.h"

#include "engine/Core/Component.h"
#include "engine/Core/Scene.h"
#include "engine/Core/SceneCatalog.h"
#include "engine/Core/SceneObject.h"
#include "engine/Localization/Localization.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/Graphic.h"

namespace {

using namespace Engine;
using Delvik::Systems::Services::SettingsService;
using Delvik::UI::Settings::Scripts::SettingsDialogController;
using Delvik::UI::Tutorial::Scripts::TutorialController;

class SettingsShow : public Component {
public:
    Handle<SettingsDialogController> dialog;
    Handle<TutorialController> tutorial;

protected:
    void Start() override {
        ApplyLanguage();
        _language = ScopedSubscription(SettingsService::OnSettingsUpdate,
                                       [](Delvik::Systems::Constants::SettingsKeys key) {
                                           if (key == Delvik::Systems::Constants::SettingsKeys::Language)
                                               ApplyLanguage();
                                       });
        if (dialog) dialog->Show();
        StartRoutine(&SettingsShow::Run);
    }
    void OnDestroy() override {
        if (_flipped) SettingsService::SetMusicEnabled(!SettingsService::IsMusicEnabled());
    }

private:
    static void ApplyLanguage() { Localization::SetLanguage(ToString(SettingsService::Language())); }

    static Task<> Run(Handle<SettingsShow> self) {
        co_await Delay(0.2);
        // A tap on the music switch, as the player would make it.
        if (self->dialog && self->dialog->musicSwitch) {
            self->dialog->musicSwitch->Toggle();
            self->_flipped = true;
        }
        for (;;) {
            co_await Delay(0.3);
            if (self->dialog && self->tutorial && self->dialog->languageNext) {
                const auto* arrow = self->dialog->languageNext->sceneObject().GetComponent<RectTransform>();
                if (arrow) self->tutorial->LaunchTutorial(glm::vec3(arrow->position(), 0.0f));
            }
            co_await Delay(TutorialController::HideDelay);
            if (self->tutorial) self->tutorial->HideTutorial();
            co_await Delay(0.5);
        }
    }

    ScopedSubscription _language;
    bool _flipped = false;
};

}  // namespace

ENGINE_SCENE(settings, "settings") {
    auto& backdropCanvas = Delvik::Scene::BuildCanvas(scene, "Backdrop", -10);
    auto& backdrop = CreateUIObject("Backdrop", backdropCanvas.sceneObject());
    backdrop.Stretch();
    auto* back = backdrop.sceneObject().AddComponent<Image>();
    back->SetSprite(Sprite::Load("UI/Panels/Backdrop"));
    back->raycastTarget = false;

    auto& dialogs = Delvik::Scene::BuildCanvas(scene, "Dialogs", 10);
    auto& dialog = Delvik::Scene::BuildSettingsDialog(dialogs.sceneObject());
    // The hints draw over every screen.
    auto& hints = Delvik::Scene::BuildCanvas(scene, "Hints", 30);
    auto& tutorial = Delvik::Scene::BuildTutorial(hints.sceneObject());
    tutorial.SetEnabled(false);

    auto* show = scene.CreateObject("SettingsShow").AddComponent<SettingsShow>();
    show->dialog = &dialog;
    show->tutorial = &tutorial;
}
