// The map scene with a dialog over it, for the input test: pressing the dialog's button must close the
// dialog and never reach the block under it. The log names the button's screen point and each click.
#include "Delvik/Scene/Widgets.h"
#include "Delvik/Systems/Managers/DialogManager.h"
#include "Delvik/UI/Common/Dialogs/Scripts/DialogController.h"
#include "engine/Core/Component.h"
#include "engine/Core/Log.h"
#include "engine/Core/Scene.h"
#include "engine/Core/SceneCatalog.h"
#include "engine/Core/SceneObject.h"
#include "engine/Core/Task.h"
#include "engine/UI/RectTransform.h"

namespace {

using Delvik::UI::Common::Dialogs::Scripts::DialogController;

class DialogOverMap : public Engine::Component {
protected:
    void Start() override { StartRoutine(&DialogOverMap::Run); }

private:
    static Engine::Task<> Run(Engine::Handle<DialogOverMap>) {
        auto* dialogs = Delvik::Systems::Managers::DialogManager::Instance.Get();
        auto dialog = dialogs ? dialogs->CreateDialog() : Engine::Handle<DialogController>();
        if (!dialog) {
            Engine::Log::Error("The map dialog scene has no dialog");
            co_return;
        }
        Engine::Handle<DialogController> d = dialog;
        dialog->SetTitle("Over the map")
            .SetBody("Continue closes this dialog.")
            .SetAction("Continue", nullptr,
                       [d] {
                           Engine::Log::Info("Dialog button clicked");
                           if (d) d->Close();
                       })
            .Show();
        co_await Engine::DelayUnscaled(1.0);  // laid out, its opening animation over
        if (!d || !d->action) co_return;
        glm::vec2 corners[4];
        d->action->sceneObject().GetComponent<Engine::RectTransform>()->GetWorldCorners(corners);
        const glm::vec2 centre = (corners[0] + corners[2]) * 0.5f;
        Engine::Log::Info("Dialog button shows at screen ({}, {})", static_cast<int>(centre.x),
                          static_cast<int>(centre.y));
    }
};

}  // namespace

ENGINE_SCENE(mapDialog, "mapdialog") {
    Engine::SceneCatalog::Find("map")(scene);
    auto& canvas = Delvik::Scene::BuildCanvas(scene, "Dialogs", 10);
    Delvik::Scene::BuildManagers(scene, canvas.sceneObject());
    scene.CreateObject("DialogOverMap").AddComponent<DialogOverMap>();
}
