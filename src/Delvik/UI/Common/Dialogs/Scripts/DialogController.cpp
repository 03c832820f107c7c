/*
 * Fills, shows and closes a dialog whose parts are all optional. The setters return the dialog so
 * that calls can be chained while it is still hidden, and Show then plays a sound and reveals it.
 * The close button runs the cancel handler first and destroys the dialog afterwards, even if the
 * handler throws.
 */
#include "Delvik/UI/Common/Dialogs/Scripts/DialogController.h"

#include "Delvik/Systems/Managers/AudioManager.h"
#include "engine/Core/Log.h"
#include "engine/Core/Scene.h"
#include "engine/Core/SceneObject.h"

#include <string>

namespace Delvik::UI::Common::Dialogs::Scripts {

using Systems::Managers::AudioManager;
using Systems::Managers::SfxKey;

void DialogController::Awake() {
    // Hidden while the caller fills it.
    sceneObject().SetActive(false);
}

void DialogController::Start() {
    if (!close) return;
    Engine::Handle<DialogController> self(this);
    close->onClick.Subscribe([self] {
        if (!self) return;
        // Calls a copy, so the function stays alive even if the handler replaces it or destroys
        // the dialog.
        if (auto canceled = self->_onCanceled) {
            // A failing cancel handler must not leave the dialog open over the game.
            try {
                canceled();
            } catch (...) {
                Engine::Log::Unhandled("dialog cancel", std::current_exception());
            }
        }
        // Tested again because the cancel handler may already have destroyed the dialog.
        if (self) self->Close();
    });
}

DialogController& DialogController::SetTitle(std::string_view newTitle) {
    if (title) title->SetText(std::string(newTitle));
    return *this;
}

DialogController& DialogController::SetBody(std::string_view newBody) {
    if (body) body->SetText(std::string(newBody));
    return *this;
}

DialogController& DialogController::SetIcon(Sprite newIcon) {
    if (icon) icon->SetSprite(std::move(newIcon));
    return *this;
}

DialogController& DialogController::SetOnCanceled(std::function<void()> newOnCanceled) {
    _onCanceled = std::move(newOnCanceled);
    return *this;
}

DialogController& DialogController::SetAction(std::string_view actionTitle, Sprite actionIcon,
                                              std::function<void()> onClick) {
    if (action) {
        action->SetTitle(actionTitle);
        action->SetIcon(std::move(actionIcon));
        // Only onClick is attached: a click on the action does not close the dialog by itself.
        if (onClick) action->OnClick.Subscribe(std::move(onClick));
    }
    return *this;
}

void DialogController::Show() {
    if (auto* audio = AudioManager::Instance.Get()) audio->PlaySfx(SfxKey::UiDialogShow, 1.0f);
    sceneObject().SetActive(true);
}

void DialogController::Close() {
    // Destroys the whole object instead of hiding it, so a closed dialog cannot be shown again.
    Engine::Destroy(sceneObject());
}

}  // namespace Delvik::UI::Common::Dialogs::Scripts
