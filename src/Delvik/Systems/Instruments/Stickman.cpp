/*
 * Drives the crew frame by frame. Update puts hidden stickmen back to work, then steps the active
 * ones. Step takes the record in _targets, or searches for one, and either walks toward it or
 * notes the dig in _digs and triggers the clip. The clip's event returns through TakeDamage, which
 * strikes only if both records agree, then drops them so that the next Step searches again;
 * OnBlockDestroyed can drop them earlier. The maps share the instance key, and a cell (depth, x,
 * y) lies at world (x, -depth, y).
 */
#include "Delvik/Systems/Instruments/Stickman.h"

#include "Delvik/Systems/Instruments/AnimationEventStub.h"
#include "Delvik/Systems/Interaction/InteractionUtils.h"
#include "Delvik/Systems/Interaction/MapInteractionService.h"
#include "Delvik/Systems/Managers/AudioManager.h"
#include "Delvik/Systems/Services/MapService.h"
#include "Delvik/Systems/Services/PlayerService.h"
#include "Delvik/Systems/Utils/RandomUtils.h"
#include "engine/Animation/Animator.h"
#include "engine/Core/Random.h"
#include "engine/Core/Scene.h"
#include "engine/Core/SceneObject.h"
#include "engine/Core/Time.h"
#include "engine/Physics/Rigidbody.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Delvik::Systems::Instruments {

using Utils::RandomUtils;
using EffectType = UI::Effects::FloatingLabel::Scripts::EffectType;

const int Stickman::Digging = Engine::Animator::StringToHash("Digging");
const int Stickman::IsWalking = Engine::Animator::StringToHash("IsWalking");

namespace {
// A block's y runs along world z, so by is compared with position.z; height is left out.
float HorizontalDistance(const glm::vec3& position, int bx, int by) {
    const float dx = position.x - static_cast<float>(bx);
    const float dz = position.z - static_cast<float>(by);
    return std::sqrt(dx * dx + dz * dz);
}

glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDelta) {
    const glm::vec3 offset = target - current;
    const float distance = glm::length(offset);
    // The last step lands on the target instead of passing it: with 0.3 left and maxDelta 0.5 it
    // returns the target, while with 2 left it covers a quarter of the way.
    if (distance <= maxDelta || distance == 0.0f) return target;
    return current + offset / distance * maxDelta;
}

// Looking along a horizontal direction, +Z forward.
glm::quat LookRotation(const glm::vec3& direction) {
    // atan2 takes x first because the angle is measured from +Z: direction (1, 0, 0) gives 90
    // degrees, which turns +Z to +X. CanDig relies on the same forward axis.
    return glm::angleAxis(std::atan2(direction.x, direction.z), glm::vec3(0.0f, 1.0f, 0.0f));
}
}  // namespace

float Stickman::Angle(const glm::vec3& from, const glm::vec3& to) {
    const float denominator = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denominator < 1e-15f) return 0.0f;
    // Rounding can push the cosine of parallel vectors just past 1, where acos gives NaN and the
    // comparison in CanDig would fail.
    const float cosine = std::clamp(glm::dot(from, to) / denominator, -1.0f, 1.0f);
    return glm::degrees(std::acos(cosine));
}

void Stickman::OnNewInstrumentInstance(Engine::SceneObject& go) {
    _animators[Key(go)] = go.GetComponent<Engine::Animator>();
    auto* stub = go.GetComponent<AnimationEventStub>();
    if (!stub) return;
    // The callback holds a handle and tests it when the event fires, so an event that comes after
    // this object is gone does nothing.
    Engine::Handle<Stickman> self(this);
    stub->SubscribeEvents(EventTakeDamage, [self](Engine::SceneObject& o) {
        if (self) self->TakeDamage(o);
    });
}

void Stickman::OnInstrumentInitialized() {
    LevelManager()->InteractionService()->RegisterHandler(Priority, *this);
    // Called by hand to load the speeds and place the first crew.
    OnInstrumentUpdated();
    _floatingLabel = scene().FindObjectOfType<UI::Effects::FloatingLabel::Scripts::FloatingLabel>();
}

void Stickman::OnInstrumentDestroyed() {
    LevelManager()->InteractionService()->UnregisterHandler(*this);
}

void Stickman::OnInstrumentUpdated() {
    // Read before the availability check, so the speeds are current even while no crew may be
    // placed.
    _speed = GetCurrentPerkValue(PerkWalkSpeed);
    _attackSpeed = GetCurrentPerkValue(PerkAttackSpeed);
    if (!IsInstrumentAvailable()) return;
    // Counted on the placed crew: one put away for want of work is placed again (it is reused first).
    const float missing =
        GetCurrentPerkValue(PerkStickmanCount) - static_cast<float>(ActiveInstruments().size());
    // The shortfall is taken once, before spawning changes the active count. A perk value of 3
    // with 1 active places 2; a fraction rounds up, so 2.5 with none active places 3. A negative
    // shortfall places none and removes none.
    for (int i = 0; static_cast<float>(i) < missing; ++i) SpawnRandomPosition();
}

void Stickman::ReturnCrew() {
    // Besides ending the common case early, this guarantees that the unsigned subtraction below
    // cannot wrap.
    if (ActiveInstruments().size() >= InstrumentObjects().size()) return;
    const auto& mapService = LevelManager()->MapService();
    if (!mapService->CurrentState() ||
        mapService->GetAliveBlocks(mapService->GetFirstAliveLayer(false)).empty())
        return;
    // Counted before the loop, because each placement changes the number of active stickmen.
    const auto hidden = InstrumentObjects().size() - ActiveInstruments().size();
    for (std::size_t i = 0; i < hidden; ++i) SpawnRandomPosition();
}

void Stickman::SpawnRandomPosition() {
    const auto& mapService = LevelManager()->MapService();
    const auto& map = mapService->CurrentState();
    const int layer = mapService->GetFirstAliveLayer(false);
    // No living block to stand on: the crew waits for the next setup.
    if (!map || mapService->GetAliveBlocks(layer).empty()) return;
    // The column is drawn without asking whether its block on this layer still lives; a stickman
    // that drops through a dug-out column is caught by the floor test in Update.
    const int x = Engine::Random::Range(0, map->width);
    const int y = Engine::Random::Range(0, map->height);
    SpawnInstrumentAt(static_cast<float>(x), static_cast<float>(-layer), static_cast<float>(y), true);
}

void Stickman::Replace(Engine::SceneObject& stickman) {
    const auto& mapService = LevelManager()->MapService();
    const auto& map = mapService->CurrentState();
    const int layer = mapService->GetFirstAliveLayer(false);
    // Both records belong to the place it fell from; without them the next Step searches from the
    // new position.
    _targets.erase(Key(stickman));
    _digs.erase(Key(stickman));
    if (!map || mapService->GetAliveBlocks(layer).empty()) {
        HideInstrument(&stickman);
        return;
    }
    const int x = Engine::Random::Range(0, map->width);
    const int y = Engine::Random::Range(0, map->height);
    // Clears the speed gathered in the fall, which would otherwise carry on from the new place.
    if (auto* body = stickman.GetComponent<Engine::Rigidbody>()) body->SetVelocity(glm::vec3(0.0f));
    stickman.transform().SetPosition(
        {static_cast<float>(x), static_cast<float>(-layer), static_cast<float>(y)});
}

void Stickman::Update() {
    if (!IsInstrumentAvailable() || !LevelManager()) return;
    const float deltaTime = Engine::Time::deltaTime();
    const auto& map = LevelManager()->MapService()->CurrentState();
    // One unit below the layer number map->depth: a map of depth 10 gives -11. Without a map the
    // value is not used, as the test below checks for the map first.
    const float floor = map ? -static_cast<float>(map->depth) - 1.0f : 0.0f;
    ReturnCrew();
    // Walks a copy of the list, so a change to the original during a step cannot upset the loop.
    for (const auto& go : std::vector(InstrumentObjects())) {
        if (!go || !go->activeSelf()) continue;
        if (map && go->transform().position().y < floor) {
            Replace(*go);
            continue;
        }
        Step(*go, deltaTime);
    }
}

void Stickman::Step(Engine::SceneObject& stickman, float deltaTime) {
    const auto key = Key(stickman);
    auto& transform = stickman.transform();
    const glm::vec3 position = transform.position();

    auto recorded = _targets.find(key);
    if (recorded == _targets.end()) {
        const auto found = FindNextTargetFor(position);
        // With nothing to attack the stickman stays where it is, and the search is repeated on the
        // next frame.
        if (!found) return;
        recorded = _targets.emplace(key, *found).first;
    }
    const Target target = recorded->second;

    const glm::vec3 offset = target.Position - position;
    const float length = glm::length(offset);
    glm::vec3 direction = length > 1e-5f ? offset / length : glm::vec3(0.0f);
    // Flattened after normalising, so the turn is about the vertical axis only; a target straight
    // below leaves a zero vector and the rotation untouched.
    direction.y = 0.0f;

    Engine::Animator* animator = nullptr;
    if (auto it = _animators.find(key); it != _animators.end()) animator = it->second.Get();

    if (CanDig(stickman, target)) {
        // Notes which block this swing is meant for; TakeDamage compares it with the target held
        // when the blow falls.
        _digs[key] = target;
        if (animator) {
            animator->speed = _attackSpeed;
            animator->SetBool(IsWalking, false);
            animator->SetTrigger(Digging);
        }
        return;
    }
    // Out of reach or turned away, the dig no longer counts, and a blow still to come from the
    // running clip is refused.
    _digs.erase(key);
    if (animator) {
        animator->speed = _speed;
        animator->SetBool(IsWalking, true);
    }
    // Walking goes on while the stickman is near but not yet facing the block, so it closes in and
    // turns together.
    transform.SetPosition(MoveTowards(position, target.Position, _speed * deltaTime));
    if (direction != glm::vec3(0.0f)) {
        // Covers a share of the remaining angle per frame: at 0.02 s and a TurnRate of 5 that is
        // 10 percent. The clamp stops a long frame from turning past the target.
        transform.SetRotation(glm::slerp(transform.rotation(), LookRotation(direction),
                                         std::clamp(deltaTime * TurnRate, 0.0f, 1.0f)));
    }
}

bool Stickman::CanDig(const Engine::SceneObject& stickman, const Target& target) const {
    const auto& transform = stickman.transform();
    const glm::vec3 offset = target.Position - transform.position();
    const float length = glm::length(offset);
    glm::vec3 direction = length > 1e-5f ? offset / length : glm::vec3(0.0f);
    direction.y = 0.0f;
    const glm::vec3 forward = transform.rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
    // Straight above a block the flattened direction is zero and Angle returns 0, so the facing
    // test passes: an offset of (0, -1, 0) has length 1 and digs at once.
    return length < DigDistance && Angle(direction, forward) < DigAngle;
}

std::optional<Stickman::Target> Stickman::FindNextTargetFor(const glm::vec3& stickmanPosition) const {
    // Turns height into a layer by dropping the fraction: y -2.7 gives layer 2, and y -3 gives 3.
    const int d = static_cast<int>(std::trunc(-stickmanPosition.y));
    const auto above = FindTargetOnDepth(d - 1, stickmanPosition);
    const auto same = FindTargetOnDepth(d, stickmanPosition);
    auto best = same;
    if (above && (!same || HorizontalDistance(stickmanPosition, above->X, above->Y) <
                               HorizontalDistance(stickmanPosition, same->X, same->Y))) {
        best = above;
    }
    if (!best) best = FindTargetOnDepth(d + 1, stickmanPosition);
    if (!best) return std::nullopt;
    // Only the chosen block is tested; if it is refused, no second-nearest one is tried.
    if (!LevelManager()->InteractionService()->CheckAttackBlock(best->Depth, best->X, best->Y, false,
                                                                false)) {
        return std::nullopt;
    }
    return best;
}

std::optional<Stickman::Target> Stickman::FindTargetOnDepth(int depth,
                                                            const glm::vec3& playerPosition) const {
    const auto blocks = LevelManager()->MapService()->GetAliveBlocks(depth);
    if (blocks.empty()) return std::nullopt;
    const auto* nearest = &blocks.front();
    float nearestDistance = HorizontalDistance(playerPosition, nearest->x, nearest->y);
    for (const auto& block : blocks) {
        const float distance = HorizontalDistance(playerPosition, block.x, block.y);
        // Strictly nearer, so among equally distant blocks the first in the list wins.
        if (distance < nearestDistance) {
            nearest = &block;
            nearestDistance = distance;
        }
    }
    return Target{
        depth,
        nearest->x,
        nearest->y,
        {static_cast<float>(nearest->x), static_cast<float>(-depth), static_cast<float>(nearest->y)}};
}

std::optional<Stickman::Target> Stickman::TargetOf(const Engine::SceneObject& stickman) const {
    if (auto it = _targets.find(Key(stickman)); it != _targets.end()) return it->second;
    return std::nullopt;
}

void Stickman::TakeDamage(Engine::SceneObject& go) {
    const auto key = Key(go);
    const auto it = _targets.find(key);
    if (it == _targets.end() || !LevelManager()) return;
    // Copied, because ApplyDamage may lead to OnBlockDestroyed, which erases the record that the
    // iterator points to.
    const Target target = it->second;
    // The clip's blow falls a while after the dig began: by then the target may have changed, died or
    // moved out of reach, and the blow must not land on a block the stickman is not at.
    const auto dig = _digs.find(key);
    const bool sameTarget = dig != _digs.end() && dig->second.Depth == target.Depth &&
                            dig->second.X == target.X && dig->second.Y == target.Y;
    const auto state = LevelManager()->MapService()->GetBlockState(target.Depth, target.X, target.Y);
    const bool alive = state && state->isAlive;
    // Spent whether or not the blow lands; Step must note a new dig before the next one counts.
    if (dig != _digs.end()) _digs.erase(dig);
    if (!sameTarget || !alive || !CanDig(go, target)) {
        if (auto a = _animators.find(key); a != _animators.end() && a->second)
            a->second->ResetTrigger(Digging);
        // A living target is kept, so the stickman goes on toward it; a dead one is dropped to let
        // Step search.
        if (!alive) _targets.erase(key);
        return;
    }
    LevelManager()->InteractionService()->ApplyDamage(GetCurrentInstrumentValue(), target.Depth, target.X,
                                                      target.Y);
    if (auto* audio = Managers::AudioManager::Instance.Get()) audio->PlaySfx(Managers::SfxKey::Click, 0.6f);
    // Erased by key, as the record may already be gone by now. Even a block that survived is
    // dropped, and the next Step picks the nearest again.
    _targets.erase(key);
}

bool Stickman::OnBlockDestroyed(const Data::Models::BlockTypeTable::Entry&, int depth, int x, int y) {
    if (!LevelManager()) return false;
    // The first in crew order: which stickman loses its record must not depend on hashing.
    for (const auto& go : InstrumentObjects()) {
        if (!go) continue;
        const auto it = _targets.find(Key(*go));
        if (it == _targets.end() || it->second.Depth != depth || it->second.X != x || it->second.Y != y)
            continue;
        if (RandomUtils::CheckPercentProbability(GetCurrentPerkValue(PerkDiamondChance))) {
            const auto extra = Interaction::TruncateToInt(GetCurrentPerkValue(PerkDiamondExtra));
            LevelManager()->PlayerService()->AddDiamonds(extra);
            // No label for a zero amount, and none when the scene has no label object or the block
            // has no screen point.
            if (extra > 0 && _floatingLabel) {
                if (const auto point = BlockScreenPoint(depth, x, y)) {
                    _floatingLabel->ShowFloatingEffect(*point, EffectType::ExtraDiamond,
                                                       static_cast<float>(extra));
                }
            }
        }
        // The dig goes first, since its key is read through the iterator that the next line
        // invalidates.
        _digs.erase(it->first);
        _targets.erase(it);
        // Stops at the first match, so one destroyed block pays at most once. Others aimed at it
        // keep their records until their own blow finds it dead.
        return false;
    }
    return false;
}

}  // namespace Delvik::Systems::Instruments
