/*
 * Drops a charge over a random column and, when it touches a block, damages the cube of cells
 * around it. The timer is reset after the blast, or at once when there is nothing to drop on.
 */
#include "Delvik/Systems/Instruments/TNT.h"

#include "Delvik/Systems/Interaction/MapInteractionService.h"
#include "Delvik/Systems/Managers/AudioManager.h"
#include "Delvik/Systems/Services/MapService.h"
#include "Delvik/Systems/Utils/RandomUtils.h"
#include "engine/Core/Random.h"

#include <limits>

namespace Delvik::Systems::Instruments {

using Utils::RandomUtils;

void TNT::SpawnRandomPosition() {
    const auto& mapService = LevelManager()->MapService();
    const auto& map = mapService->CurrentState();
    // With no living block left it would only fall through the map.
    if (!map || mapService->GetAliveBlocks(mapService->GetFirstAliveLayer(false)).empty()) {
        // No charge will land to reset the timer, so it is done here.
        ResetTimer();
        return;
    }
    const int x = Engine::Random::Range(0, map->width);
    const int y = Engine::Random::Range(0, map->height);
    Drop(static_cast<float>(x), static_cast<float>(y));
}

void TNT::OnCollideBlock(int depth, int x, int y, Engine::SceneObject& tnt) {
    if (!LevelManager()) return;
    const auto& interaction = LevelManager()->InteractionService();
    // Rolled once for the blast. The cube has 2h + 1 cells a side, so an h of 2 spans 5 x 5 x 5 =
    // 125 cells, the touched block included.
    const int h = RandomUtils::CheckPercentProbability(GetCurrentPerkValue(PerkWideChance)) ? DefaultWide + 1
                                                                                            : DefaultWide;
    const float value = GetCurrentInstrumentValue();
    const float destroyChance = GetCurrentPerkValue(PerkDestroyChance);
    for (int dx = -h; dx <= h; ++dx) {
        for (int dy = -h; dy <= h; ++dy) {
            for (int dz = -h; dz <= h; ++dz) {
                const int cd = depth + dz, cx = x + dx, cy = y + dy;
                // Checked just before each hit, so damage dealt earlier in the same blast is taken
                // into account.
                if (!interaction->CheckAttackBlock(cd, cx, cy, false, false)) continue;
                // Rolled anew for each block, so one blast can mix the largest finite damage with
                // the level value.
                const float damage = RandomUtils::CheckPercentProbability(destroyChance)
                                         ? std::numeric_limits<float>::max()
                                         : value;
                interaction->ApplyDamage(damage, cd, cx, cy);
            }
        }
    }
    if (auto* audio = Managers::AudioManager::Instance.Get()) audio->PlaySfx(Managers::SfxKey::TNT, 0.6f);
    HideInstrument(&tnt);
    ResetTimer();
}

}  // namespace Delvik::Systems::Instruments
