#pragma once
// The level services' dialogs, made by the scene's DialogManager.
#include "Delvik/Systems/Services/IDialogFactory.h"

namespace Delvik::Systems::Managers {

class LevelDialogs final : public Services::IDialogFactory {
public:
    // None while the scene has no DialogManager or its template makes no dialog.
    std::shared_ptr<Services::IDialog> CreateDialog() override;
};

}  // namespace Delvik::Systems::Managers
