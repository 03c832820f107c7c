#pragma once
// Makes the game's modal dialogs from one template, under one parent.
#include "Delvik/Systems/Services/IDialogFactory.h"

#include "engine/Core/Component.h"
#include "engine/Core/Handle.h"
#include "engine/Core/Template.h"

namespace Delvik::Systems::Managers {

class DialogManager : public Engine::Component {
public:
    static inline Engine::Handle<DialogManager> Instance;

    // Scene-set: a template carrying a dialog (the screens' DialogController), and where its copies go.
    const Engine::Template* dialogPrefab = nullptr;
    Engine::Handle<Engine::SceneObject> dialogsParent;

    // A new hidden dialog on every call, to be filled, shown and closed by the caller; empty (logged)
    // when the template does not make one.
    Engine::Handle<Services::IDialog> CreateDialog();

protected:
    void Awake() override { Instance = this; }
    void OnDestroy() override;
};

}  // namespace Delvik::Systems::Managers
