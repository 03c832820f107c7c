/*
 * Copies the dialog template under the chosen parent and returns the dialog found in the copy, or
 * an empty handle after logging why there is none.
 */
#include "Delvik/Systems/Managers/DialogManager.h"

#include "engine/Core/Log.h"
#include "engine/Core/Scene.h"
#include "engine/Core/SceneObject.h"

namespace Delvik::Systems::Managers {

using Services::IDialog;

void DialogManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

Engine::Handle<IDialog> DialogManager::CreateDialog() {
    if (!dialogPrefab) {
        Engine::Log::Error("DialogManager has no dialog template");
        return {};
    }
    auto* copy = Engine::Instantiate(*dialogPrefab, dialogsParent.Get());
    auto* dialog = copy ? copy->GetComponentInChildren<IDialog>(true) : nullptr;
    if (!dialog) {
        Engine::Log::Error("Dialog template \"{0}\" carries no DialogController", dialogPrefab->path());
        // Without a dialog nobody would hold this copy, and it would stay under the parent.
        if (copy) Engine::Destroy(*copy);
        return {};
    }
    return dialog;
}

}  // namespace Delvik::Systems::Managers
