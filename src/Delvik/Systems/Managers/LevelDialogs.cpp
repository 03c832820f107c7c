#include "Delvik/Systems/Managers/LevelDialogs.h"

#include "Delvik/Systems/Data/Loaders/InstrumentsLoader.h"
#include "engine/UI/Sprite.h"

#include <string>

namespace Delvik::Systems::Managers {

std::shared_ptr<Services::IDialog> LevelDialogs::CreateDialog() { return nullptr; }

Services::IDialog::Icon LevelDialogs::Icon(std::string_view name) {
    if (name.empty()) return nullptr;
    return Engine::Sprite::Load(std::string(Data::Loaders::InstrumentsLoader::IconsPath) + std::string(name));
}

}  // namespace Delvik::Systems::Managers
