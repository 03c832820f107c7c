/*
 * Gives the level services dialogs without tying them to the scene: CreateDialog asks the
 * DialogManager for a new copy and wraps its handle in a SceneDialog, which passes each call on
 * while the dialog lives.
 */
#include "Delvik/Systems/Managers/LevelDialogs.h"

#include "Delvik/Systems/Managers/DialogManager.h"
#include "Delvik/UI/Common/Dialogs/Scripts/DialogController.h"
#include "engine/UI/Sprite.h"

#include <string>

namespace Delvik::Systems::Managers {

namespace {

using UI::Common::Dialogs::Scripts::DialogController;

// A dialog closed by its own button is gone: later calls on it do nothing.
class SceneDialog final : public Services::IDialog {
public:
    explicit SceneDialog(Engine::Handle<DialogController> dialog) : _dialog(dialog) {}
    // Returns the wrapper, not the dialog, so that a chain of setters checks the handle again at
    // each step.
    IDialog& SetTitle(std::string_view title) override {
        if (_dialog) _dialog->SetTitle(title);
        return *this;
    }
    IDialog& SetBody(std::string_view body) override {
        if (_dialog) _dialog->SetBody(body);
        return *this;
    }
    IDialog& SetIcon(Icon icon) override {
        if (_dialog) _dialog->SetIcon(std::move(icon));
        return *this;
    }
    IDialog& SetAction(std::string_view title, Icon icon, std::function<void()> onClick) override {
        if (_dialog) _dialog->SetAction(title, std::move(icon), std::move(onClick));
        return *this;
    }
    void Show() override {
        if (_dialog) _dialog->Show();
    }
    void Close() override {
        if (_dialog) _dialog->Close();
    }

private:
    // Does not own the dialog: dropping the last shared pointer to the wrapper leaves the dialog
    // on the scene until it is closed.
    Engine::Handle<DialogController> _dialog;
};

}  // namespace

std::shared_ptr<Services::IDialog> LevelDialogs::CreateDialog() {
    if (!DialogManager::Instance) return nullptr;
    auto dialog = DialogManager::Instance->CreateDialog();
    if (!dialog) return nullptr;
    return std::make_shared<SceneDialog>(dialog);
}

}  // namespace Delvik::Systems::Managers
