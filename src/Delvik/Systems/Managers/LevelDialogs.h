#pragma once
// The level services' dialogs, made by the scene's DialogManager, and the instruments' icons.
#include "Delvik/Systems/Services/IDialogFactory.h"

#include <string_view>

namespace Delvik::Systems::Managers {

class LevelDialogs final : public Services::IDialogFactory {
public:
    // None while the scene has no DialogManager or its template makes no dialog.
    std::shared_ptr<Services::IDialog> CreateDialog() override;

    // "Instruments/Icons/<name>"; none for an unknown name.
    static Services::IDialog::Icon Icon(std::string_view name);
};

}  // namespace Delvik::Systems::Managers
