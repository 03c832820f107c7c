#pragma once
// Dropped on a timer; hits the first block it touches once (sometimes twice as hard), may place a
// second shovel beside it one layer up, and may hop to a free neighbouring cell and fall again.
#include "Delvik/Systems/Data/Models/Coordinates.h"
#include "Delvik/Systems/Instruments/FallingInstrument.h"

#include <glm/glm.hpp>

#include <optional>
#include <unordered_map>

namespace Delvik::Systems::Instruments {

class Shovel : public FallingInstrument {
public:
    // Scene-set.
    float jumpHeight = 1.0f;
    float jumpDuration = 0.5f;

    static constexpr const char* PerkSpawnSpeed = "shovel_spawn_speed";
    static constexpr const char* PerkReboundChance = "shovel_rebound_chance";
    static constexpr const char* PerkDoubleDamage = "shovel_double_damage";
    static constexpr const char* PerkNearbySpawn = "shovel_nearby_spawn";
    static constexpr const char* PerkExtraSpawn = "shovel_extra_spawn";
    static constexpr const char* BoosterSpawnSpeed = "shovel_spawn_speed";
    // Picks among the four side neighbours before giving up.
    static constexpr int NearbyPicks = 9;

    std::string_view InstrumentId() const override { return "shovel"; }
    bool IsHopping(const Engine::SceneObject& shovel) const;

protected:
    std::string_view SpawnSpeedPerk() const override { return PerkSpawnSpeed; }
    std::string_view SpawnSpeedBooster() const override { return BoosterSpawnSpeed; }
    void SpawnRandomPosition() override;
    void OnCollideBlock(int depth, int x, int y, Engine::SceneObject& shovel) override;

private:
    // A side neighbour of (x, y) inside the map whose cell on `depth` holds no living block; above the
    // map (depth -1) the bounds alone decide.
    std::optional<Data::Models::Cell> GetNearbyPosition(int depth, int x, int y) const;
    void Rebound(Engine::SceneObject& targetObject, int depth, int x, int y);
    static Engine::Task<> JumpToPoint(Engine::Handle<Shovel> self, InstanceHandle shovel, glm::vec3 start,
                                      glm::vec3 end);

    std::unordered_map<std::uint64_t, Engine::RoutineHandle> _moveCoroutines;
};

}  // namespace Delvik::Systems::Instruments
