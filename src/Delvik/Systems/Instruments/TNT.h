#pragma once
// Dropped on a timer over any column; blows up the 3 x 3 x 3 cells around the first block it touches
// (sometimes 5 x 5 x 5), and may destroy each of them outright.
#include "Delvik/Systems/Instruments/FallingInstrument.h"

namespace Delvik::Systems::Instruments {

class TNT : public FallingInstrument {
public:
    static constexpr const char* PerkSpawnSpeed = "tnt_spawn_speed";
    static constexpr const char* PerkWideChance = "tnt_wide_chance";
    static constexpr const char* PerkDestroyChance = "tnt_destroy_chance";
    static constexpr const char* BoosterSpawnSpeed = "tnt_spawn_speed";
    static constexpr int DefaultWide = 1;

    std::string_view InstrumentId() const override { return "tnt"; }

protected:
    std::string_view SpawnSpeedPerk() const override { return PerkSpawnSpeed; }
    std::string_view SpawnSpeedBooster() const override { return BoosterSpawnSpeed; }
    void SpawnRandomPosition() override;
    void OnCollideBlock(int depth, int x, int y, Engine::SceneObject& tnt) override;
};

}  // namespace Delvik::Systems::Instruments
