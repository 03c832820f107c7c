#pragma once
// The modal dialogs as the level services fill them. In the level DialogManager makes them from its
// template (the screens' DialogController is a dialog); tests use fakes. A dialog is filled with
// chained setters, shown once and ends with Close, called by its action's callback or by its close
// button.
#include <functional>
#include <memory>
#include <string_view>

namespace Engine {
class Sprite;
}

namespace Delvik::Systems::Services {

class IDialog {
public:
    using Icon = std::shared_ptr<Engine::Sprite>;

    virtual ~IDialog() = default;
    virtual IDialog& SetTitle(std::string_view title) = 0;
    virtual IDialog& SetBody(std::string_view body) = 0;
    virtual IDialog& SetIcon(Icon icon) = 0;
    // The dialog keeps `onClick` until it is closed and does not close itself on a press.
    virtual IDialog& SetAction(std::string_view title, Icon icon, std::function<void()> onClick) = 0;
    // Called when the player dismisses the dialog with its close button.
    virtual IDialog& SetOnCanceled(std::function<void()> onCanceled) = 0;
    virtual void Show() = 0;
    virtual void Close() = 0;
};

class IDialogFactory {
public:
    virtual ~IDialogFactory() = default;
    // A new hidden dialog on every call; none when no dialog can be made.
    virtual std::shared_ptr<IDialog> CreateDialog() = 0;
};

}  // namespace Delvik::Systems::Services
