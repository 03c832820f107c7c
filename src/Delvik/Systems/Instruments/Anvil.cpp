/*
 * Gives each dropped anvil a damage budget and spends it contact by contact. OnDropped stores the
 * budget under the instance's key, OnCollideBlock takes off what ApplyDamage answers, and the
 * anvil stays in play while hits succeed and some budget is left. The spawn timer restarts when an
 * anvil is finished or when nothing could be placed.
 */
#include "Delvik/Systems/Instruments/Anvil.h"

#include "Delvik/Systems/Interaction/MapInteractionService.h"
#include "Delvik/Systems/Managers/AudioManager.h"
#include "Delvik/Systems/Services/MapService.h"
#include "Delvik/Systems/Utils/RandomUtils.h"
#include "engine/Core/SceneObject.h"

#include <vector>

namespace Delvik::Systems::Instruments {

using Utils::RandomUtils;

void Anvil::SpawnRandomPosition() {
    // After a successful drop the timer stays run out and is restarted by the last contact. With
    // nothing placed no contact will come, and without this the drop would be tried again on every
    // update.
    if (DropOnLivingBlocks(PerkExtraSpawn) == 0) ResetTimer();
}

void Anvil::OnDropped(Engine::SceneObject& anvil) {
    _damageLeft[Key(anvil)] = GetCurrentInstrumentValue();
}

std::optional<float> Anvil::DamageLeft(const Engine::SceneObject& anvil) const {
    if (auto it = _damageLeft.find(Key(anvil)); it != _damageLeft.end()) return it->second;
    return std::nullopt;
}

void Anvil::OnCollideBlock(int depth, int x, int y, Engine::SceneObject& anvil) {
    const auto budget = _damageLeft.find(Key(anvil));
    if (budget == _damageLeft.end() || !LevelManager()) {
        HideInstrument(&anvil);
        return;
    }
    const auto level = LevelManager();
    const auto& interaction = level->InteractionService();
    const bool hit = interaction->CheckAttackBlock(depth, x, y, false, true);
    if (hit) {
        // With 10 left and an answer of 4, 6 remains and the anvil goes on; at 0 or below it is
        // put away further down.
        budget->second -= interaction->ApplyDamage(budget->second, depth, x, y);
        if (auto* audio = Managers::AudioManager::Instance.Get())
            audio->PlaySfx(Managers::SfxKey::Anvil, 1.0f);
    }

    // Rolled on every contact, refused ones included, and after the damage, so the search sees the
    // cells as the hit left them.
    if (RandomUtils::CheckPercentProbability(GetCurrentPerkValue(PerkUpgradeNearbyBlockChance))) {
        if (const auto cell = GetNearbyAliveBlockPosition(depth, x, y)) {
            const auto& mapService = level->MapService();
            std::vector<Data::Models::BlockTypeTable::Entry> diamondTypes;
            for (const auto& type : mapService->GetBlockTypes()) {
                if (type && type->diamondReward > 0) diamondTypes.push_back(type);
            }
            // No type gives diamonds: nothing to turn the block into.
            if (const auto type = RandomUtils::Random(diamondTypes)) {
                mapService->ReplaceBlock(cell->depth, cell->x, cell->y, *type);
            }
        }
    }

    if (hit && budget->second > 0.0f) return;  // falls on through the block it destroyed
    HideInstrument(&anvil);
    ResetTimer();
}

std::optional<Data::Models::Cell> Anvil::GetNearbyAliveBlockPosition(int depth, int x, int y) const {
    const auto& mapService = LevelManager()->MapService();
    // For (4, 7) the search starts at (3, 6) and goes through y before x, so the centre comes
    // fifth and lower coordinates win.
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            const auto state = mapService->GetBlockState(depth, x + dx, y + dy);
            if (state && state->isAlive) return Data::Models::Cell{.depth = depth, .x = x + dx, .y = y + dy};
        }
    }
    return std::nullopt;
}

}  // namespace Delvik::Systems::Instruments
