#pragma once
#include <cstdint>

namespace Delvik::Systems::Managers {

// The game's sound effects, played through AudioManager::PlaySfx.
enum class SfxKey : std::int32_t {
    Click = 0,
    Anvil = 1,
    Shovel = 2,
    TNT = 3,
    UiClick = 4,
    UiCollectGold = 5,
    UiCollectDiamonds = 6,
    UiError = 7,
    UiItemPurchase = 8,
    UiDialogShow = 9,
};

}  // namespace Delvik::Systems::Managers
