#pragma once
// The single-use modal dialog: title, body, icon, one action button and a close button. It is made
// hidden, filled through chained setters, shown once and destroyed by Close.
#include "Delvik/Systems/Services/IDialogFactory.h"
#include "Delvik/UI/Common/Buttons/Scripts/ButtonController.h"

#include "engine/Core/Component.h"
#include "engine/Core/Handle.h"
#include "engine/UI/Button.h"
#include "engine/UI/Graphic.h"
#include "engine/UI/Text.h"

#include <functional>
#include <memory>
#include <string_view>

namespace Delvik::UI::Common::Dialogs::Scripts {

class DialogController : public Engine::Component, public Systems::Services::IDialog {
public:
    using Sprite = std::shared_ptr<Engine::Sprite>;

    // Scene-set.
    Engine::Handle<Engine::Text> title;
    Engine::Handle<Engine::Text> body;
    Engine::Handle<Buttons::Scripts::ButtonController> action;
    Engine::Handle<Engine::Image> icon;
    Engine::Handle<Engine::Button> close;

    DialogController& SetTitle(std::string_view newTitle) override;
    DialogController& SetBody(std::string_view newBody) override;
    // The icon element stays shown, also for none.
    DialogController& SetIcon(Sprite newIcon) override;
    DialogController& SetOnCanceled(std::function<void()> newOnCanceled) override;
    // Adds onClick to the action button; the callback is the one that closes the dialog.
    DialogController& SetAction(std::string_view actionTitle, Sprite actionIcon,
                                std::function<void()> onClick) override;
    void Show() override;
    void Close() override;

protected:
    void Awake() override;
    void Start() override;

private:
    std::function<void()> _onCanceled;
};

}  // namespace Delvik::UI::Common::Dialogs::Scripts
