/*
 * Lands a falling shovel and decides what follows the hit. OnCollideBlock deals the damage, then
 * rolls the perks: a second shovel in a neighbouring cell, and a hop that keeps this one in play
 * instead of hiding it. Rebound starts JumpToPoint as a routine and keeps its handle in
 * _moveCoroutines, whose entry marks the shovel as hopping, so collisions are ignored until the
 * routine erases it. Every way out of a handled collision resets the spawn timer.
 */
#include "Delvik/Systems/Instruments/Shovel.h"

#include "Delvik/Systems/Interaction/MapInteractionService.h"
#include "Delvik/Systems/Managers/AudioManager.h"
#include "Delvik/Systems/Services/MapService.h"
#include "Delvik/Systems/Utils/RandomUtils.h"
#include "engine/Core/SceneObject.h"
#include "engine/Core/Time.h"

#include <algorithm>
#include <array>

namespace Delvik::Systems::Instruments {

using Utils::RandomUtils;

void Shovel::SpawnRandomPosition() {
    // A dropped shovel resets the timer when it lands; with nothing dropped no landing will come,
    // so it is done here.
    if (DropOnLivingBlocks(PerkExtraSpawn) == 0) ResetTimer();
}

bool Shovel::IsHopping(const Engine::SceneObject& shovel) const {
    return _moveCoroutines.contains(Key(shovel));
}

void Shovel::OnCollideBlock(int depth, int x, int y, Engine::SceneObject& shovel) {
    // A hopping shovel may brush blocks on its way; ignoring them keeps one landing to one hit.
    if (IsHopping(shovel) || !LevelManager()) return;
    const auto level = LevelManager();
    const auto& interaction = level->InteractionService();
    if (interaction->CheckAttackBlock(depth, x, y, false, true)) {
        float damage = GetCurrentInstrumentValue();
        if (RandomUtils::CheckPercentProbability(GetCurrentPerkValue(PerkDoubleDamage))) damage *= 2.0f;
        interaction->ApplyDamage(damage, depth, x, y);
        if (auto* audio = Managers::AudioManager::Instance.Get())
            audio->PlaySfx(Managers::SfxKey::Shovel, 1.0f);

        if (RandomUtils::CheckPercentProbability(GetCurrentPerkValue(PerkNearbySpawn))) {
            // The cell is sought one layer above the block hit: a hit on depth 3 looks on depth 2,
            // placed at world y -2.
            if (const auto cell = GetNearbyPosition(depth - 1, x, y)) {
                SpawnInstrumentAt(static_cast<float>(cell->x), static_cast<float>(-cell->depth),
                                  static_cast<float>(cell->y), true);
            }
        }
        if (RandomUtils::CheckPercentProbability(GetCurrentPerkValue(PerkReboundChance))) {
            if (const auto cell = GetNearbyPosition(depth - 1, x, y)) {
                Rebound(shovel, cell->depth, cell->x, cell->y);
                ResetTimer();
                // Leaves before HideInstrument, since the hopping shovel must stay active to fall
                // again.
                return;
            }
        }
    }
    HideInstrument(&shovel);
    ResetTimer();
}

std::optional<Data::Models::Cell> Shovel::GetNearbyPosition(int depth, int x, int y) const {
    const auto& mapService = LevelManager()->MapService();
    const auto& map = mapService->CurrentState();
    if (!map) return std::nullopt;
    const std::array<Data::Models::GridPoint, 4> candidates{{{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}}};
    // Picks may repeat, so a free neighbour can be missed: with one usable cell of four and even
    // odds, nine picks all miss about 7.5 percent of the time (0.75^9).
    for (int pick = 0; pick < NearbyPicks; ++pick) {
        const auto point = *RandomUtils::Random(candidates);
        if (point.x < 0 || point.x >= map->width || point.y < 0 || point.y >= map->height) continue;
        if (depth >= 0) {
            const auto state = mapService->GetBlockState(depth, point.x, point.y);
            if (state && state->isAlive) continue;
        }
        return Data::Models::Cell{.depth = depth, .x = point.x, .y = point.y};
    }
    return std::nullopt;
}

void Shovel::Rebound(Engine::SceneObject& targetObject, int depth, int x, int y) {
    const auto key = Key(targetObject);
    if (auto it = _moveCoroutines.find(key); it != _moveCoroutines.end()) it->second.Stop();
    // Recorded first: the hop's first step runs at once, and a hop that ends there drops the record.
    _moveCoroutines[key] = Engine::RoutineHandle();
    const glm::vec3 start = targetObject.transform().position();
    const glm::vec3 end{static_cast<float>(x), static_cast<float>(-depth), static_cast<float>(y)};
    auto routine = StartRoutine(&Shovel::JumpToPoint, InstanceHandle(&targetObject), start, end);
    // Stored only if the record survived the first step; putting it back after a finished hop
    // would leave the shovel hopping forever.
    if (auto it = _moveCoroutines.find(key); it != _moveCoroutines.end()) it->second = routine;
}

Engine::Task<> Shovel::JumpToPoint(Engine::Handle<Shovel> self, InstanceHandle shovel, glm::vec3 start,
                                   glm::vec3 end) {
    float elapsed = 0.0f;
    for (;;) {
        if (!self || !shovel) co_return;
        // Put away meanwhile (a fall past the map): the hop is over.
        if (!shovel->activeSelf()) {
            self->_moveCoroutines.erase(Key(*shovel));
            co_return;
        }
        auto& transform = shovel->transform();
        if (elapsed >= self->jumpDuration) {
            // Sets the exact end, because the arc below is built on the starting height and not on
            // the end's.
            transform.SetPosition(end);
            self->_moveCoroutines.erase(Key(*shovel));
            co_return;
        }
        elapsed += Engine::Time::deltaTime();
        const float u = self->jumpDuration > 0.0f ? elapsed / self->jumpDuration : 1.0f;
        const float along = std::clamp(u, 0.0f, 1.0f);
        glm::vec3 position = start + (end - start) * along;
        // u - u * u peaks at 0.25 for u = 0.5, so the factor 4 makes the peak jumpHeight: with
        // height 1 and duration 0.5, the shovel is 1 above its start after 0.25 s.
        position.y = start.y + 4.0f * self->jumpHeight * (u - u * u);
        transform.SetPosition(position);
        co_await Engine::NextFrame();
    }
}

}  // namespace Delvik::Systems::Instruments
