#pragma once
// The spawn timer the shovel, the anvil and the TNT share: while the instrument is owned, its timer
// runs down in game time, and once it has run out with none of its instances shown, a drop is made
// from 10 units above the first living layer. An instance that falls past the bottom of the map is put
// away as after its last contact.
#include "Delvik/Systems/Instruments/BaseInstrument.h"

#include <optional>

namespace Delvik::Systems::Instruments {

class FallingInstrument : public BaseInstrument {
public:
    // Drops start this high above the centres of the first living layer's blocks.
    static constexpr float DropHeight = 10.0f;
    // Extra instances of one drop; a chance of 1 would otherwise never end.
    static constexpr int MaxExtraSpawns = 10;

    float TimeToSpawn() const { return _timeToSpawn; }

protected:
    // The perk whose value is the interval between drops, and the booster that divides it.
    virtual std::string_view SpawnSpeedPerk() const = 0;
    virtual std::string_view SpawnSpeedBooster() const = 0;
    virtual void SpawnRandomPosition() = 0;
    // After each instance of DropOnLivingBlocks is placed.
    virtual void OnDropped(Engine::SceneObject&) {}

    void OnNewInstrumentInstance(Engine::SceneObject&) override {}
    void OnInstrumentUpdated() override;
    void OnInstrumentInitialized() override {}
    void OnInstrumentDestroyed() override {}
    void Update() override;

    void ResetTimer();
    // Places instances at uniformly picked living blocks of the first living layer, one and then one
    // more while `extraChance` fires; answers how many were placed (0 when no living block is left).
    int DropOnLivingBlocks(std::string_view extraChance);
    // Places one instance at (x, drop height, y) with its contacts polled.
    InstanceHandle Drop(float x, float y);

private:
    float _timeToSpawn = 0.0f;
};

}  // namespace Delvik::Systems::Instruments
