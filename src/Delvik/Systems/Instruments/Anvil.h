#pragma once
// Dropped on a timer with a damage budget: smashes down through the blocks it lands on until the
// budget is spent or a block is refused, and may turn a living block beside its landing point into a
// block that gives diamonds.
#include "Delvik/Systems/Data/Models/Coordinates.h"
#include "Delvik/Systems/Instruments/FallingInstrument.h"

#include <optional>
#include <unordered_map>

namespace Delvik::Systems::Instruments {

class Anvil : public FallingInstrument {
public:
    static constexpr const char* PerkSpawnSpeed = "anvil_spawn_speed";
    static constexpr const char* PerkUpgradeNearbyBlockChance = "anvil_upgrade_nearby_block";
    static constexpr const char* PerkExtraSpawn = "anvil_extra_spawn";
    static constexpr const char* BoosterSpawnSpeed = "anvil_spawn_speed";

    std::string_view InstrumentId() const override { return "anvil"; }
    // The damage this anvil may still deal in its drop; none when it has no budget.
    std::optional<float> DamageLeft(const Engine::SceneObject& anvil) const;

protected:
    std::string_view SpawnSpeedPerk() const override { return PerkSpawnSpeed; }
    std::string_view SpawnSpeedBooster() const override { return BoosterSpawnSpeed; }
    void SpawnRandomPosition() override;
    void OnDropped(Engine::SceneObject& anvil) override;
    void OnCollideBlock(int depth, int x, int y, Engine::SceneObject& anvil) override;

private:
    // The first living cell (any type) of the 3 x 3 cells of `depth` around (x, y), centre included.
    std::optional<Data::Models::Cell> GetNearbyAliveBlockPosition(int depth, int x, int y) const;

    std::unordered_map<std::uint64_t, float> _damageLeft;
};

}  // namespace Delvik::Systems::Instruments
