/*
 * Counts down to the next drop and places instances above the first living layer. Update runs the
 * timer, puts away whatever has fallen below the map and calls SpawnRandomPosition once the time
 * is up and nothing is shown. The timer keeps running below zero during a drop, so ResetTimer has
 * to be called when the drop ends.
 */
#include "Delvik/Systems/Instruments/FallingInstrument.h"

#include "Delvik/Systems/Interaction/InteractionUtils.h"
#include "Delvik/Systems/Services/MapService.h"
#include "Delvik/Systems/Utils/RandomUtils.h"
#include "engine/Core/SceneObject.h"
#include "engine/Core/Time.h"

#include <vector>

namespace Delvik::Systems::Instruments {

using Utils::RandomUtils;

void FallingInstrument::Update() {
    if (!IsInstrumentAvailable() || !LevelManager()) return;
    _timeToSpawn -= Engine::Time::deltaTime();

    // Nothing stops a fall past the last layer (a column dug to the bottom).
    if (const auto& map = LevelManager()->MapService()->CurrentState()) {
        // With 5 layers the last is at y -4 and the limit at -6, two units below its centre.
        const float floor = -static_cast<float>(map->depth) - 1.0f;
        for (const auto& go : std::vector(ActiveInstruments())) {
            if (go && go->transform().position().y < floor) {
                HideInstrument(go.Get());
                ResetTimer();
            }
        }
    }

    if (_timeToSpawn <= 0.0f && !IsInstrumentActive()) SpawnRandomPosition();
}

void FallingInstrument::OnInstrumentUpdated() {
    // A running countdown is left alone by state updates. At the first setup the timer is 0, so a
    // full interval is waited before the first drop.
    if (IsInstrumentAvailable() && _timeToSpawn <= 0.0f) ResetTimer();
}

void FallingInstrument::ResetTimer() {
    float interval = GetCurrentPerkValue(SpawnSpeedPerk());
    if (LevelManager()) {
        const auto booster =
            Interaction::FindActiveBooster(*LevelManager()->BoostersService(), SpawnSpeedBooster());
        // An interval of 30 with a multiplier of 2 becomes 15; a multiplier of 0 or less is
        // ignored, which also avoids dividing by zero.
        if (booster && booster->multiplier > 0.0f) interval /= booster->multiplier;
    }
    _timeToSpawn = interval;
}

FallingInstrument::InstanceHandle FallingInstrument::Drop(float x, float y) {
    const int layer = LevelManager()->MapService()->GetFirstAliveLayer(false);
    // First living layer 3 gives a start height of 10 - 3 = 7.
    return SpawnInstrumentAt(x, DropHeight - static_cast<float>(layer), y, true);
}

int FallingInstrument::DropOnLivingBlocks(std::string_view extraChance) {
    const auto& mapService = LevelManager()->MapService();
    int placed = 0;
    for (int extra = 0; extra <= MaxExtraSpawns; ++extra) {
        // The first instance needs no roll and each further one does, so a drop places at most 1 +
        // 10.
        if (extra > 0 && !RandomUtils::CheckPercentProbability(GetCurrentPerkValue(extraChance))) break;
        const int layer = mapService->GetFirstAliveLayer(false);
        const auto block = RandomUtils::Random(mapService->GetAliveBlocks(layer));
        if (!block) break;
        auto instance =
            SpawnInstrumentAt(static_cast<float>(block->x), DropHeight - static_cast<float>(layer),
                              static_cast<float>(block->y), true);
        if (!instance) break;
        ++placed;
        OnDropped(*instance);
    }
    return placed;
}

}  // namespace Delvik::Systems::Instruments
