/*
 * Turns a block click into an animated swing. BeginAttack checks the block, places an instance
 * beside it and starts the clip; the damage comes later, when the clip's event reaches TakeDamage,
 * and a second event leads to OnEndAttack, which hides the instance. Between these steps the
 * target cell is kept per instance, so overlapping swings do not mix. Handler registration with
 * the interaction service lasts from initialization to teardown.
 */
#include "Delvik/Systems/Instruments/Pickaxe.h"

#include "Delvik/Systems/Data/Loaders/BlocksLoader.h"
#include "Delvik/Systems/Instruments/AnimationEventStub.h"
#include "Delvik/Systems/Interaction/InteractionUtils.h"
#include "Delvik/Systems/Interaction/MapInteractionService.h"
#include "Delvik/Systems/Managers/AudioManager.h"
#include "Delvik/Systems/Managers/VibrationManager.h"
#include "Delvik/Systems/Services/MapService.h"
#include "Delvik/Systems/Services/PlayerService.h"
#include "Delvik/Systems/Utils/RandomUtils.h"
#include "engine/Animation/Animator.h"
#include "engine/Core/Scene.h"
#include "engine/Core/SceneObject.h"

#include <cmath>

namespace Delvik::Systems::Instruments {

using Interaction::FindActiveBooster;
using Interaction::TruncateToInt;
using Managers::AudioManager;
using Managers::SfxKey;
using Utils::RandomUtils;

const int Pickaxe::Pick = Engine::Animator::StringToHash("Pick");

void Pickaxe::OnNewInstrumentInstance(Engine::SceneObject& go) {
    _instrumentAnimators[Key(go)] = go.GetComponent<Engine::Animator>();
    auto* stub = go.GetComponent<AnimationEventStub>();
    if (!stub) return;
    // Subscribed once, when the instance is made: the stub has no removal, so doing this at each
    // placing would pile up callbacks. The handle makes events that arrive after the pickaxe is
    // gone do nothing.
    Engine::Handle<Pickaxe> self(this);
    stub->SubscribeEvents(EventTakeDamage, [self](Engine::SceneObject& o) {
        if (self) self->TakeDamage(o);
    });
    stub->SubscribeEvents(EventHide, [self](Engine::SceneObject& o) {
        if (self) self->OnEndAttack(o);
    });
}

void Pickaxe::OnInstrumentInitialized() {
    LevelManager()->InteractionService()->RegisterHandler(Priority, *this);
    _floatingLabel = scene().FindObjectOfType<Services::IFloatingLabel>();
}

void Pickaxe::OnInstrumentDestroyed() {
    LevelManager()->InteractionService()->UnregisterHandler(*this);
}

bool Pickaxe::OnBlockClicked(const Data::Models::BlockTypeTable::Entry&, const Data::Models::BlockState&,
                             int depth, int x, int y) {
    // Rolled first, whether or not the attack goes ahead.
    if (RandomUtils::CheckPercentProbability(GetCurrentPerkValue(PerkDoubleClick))) {
        // One slot for the whole pickaxe: a newer roll replaces the older one, and the next swing
        // to end takes it.
        _doubleClickTarget = Target{depth, x, y};
        ShowLabel(EffectType::DoubleClick, 0.0f, depth, x, y);
    }
    return BeginAttack(depth, x, y);
}

bool Pickaxe::BeginAttack(int depth, int x, int y) {
    if (!LevelManager()) return false;
    const bool ok = LevelManager()->InteractionService()->CheckAttackBlock(depth, x, y, true, true);
    if (ok) {
        if (auto* vibration = Managers::VibrationManager::Instance.Get())
            vibration->Vibrate(VibrationDuration);
        SpawnInstrument(depth, x, y);
    }
    return ok;
}

void Pickaxe::SpawnInstrument(int depth, int x, int y) {
    // Half a unit to the side of the block's centre and half a unit above it: x 4, y 2, depth 3
    // gives (3.5, -2.5, 2). Contacts are not polled, since the clip's event deals the damage.
    auto instance = SpawnInstrumentAt(static_cast<float>(x) - 0.5f, static_cast<float>(-depth) + 0.5f,
                                      static_cast<float>(y), false);
    if (!instance) return;
    const auto key = Key(*instance);
    // Stored before the trigger, so that the damage event finds its target.
    _targets[key] = Target{depth, x, y};
    if (auto it = _instrumentAnimators.find(key); it != _instrumentAnimators.end() && it->second) {
        it->second->SetTrigger(Pick);
    }
}

std::optional<Pickaxe::Target> Pickaxe::TargetOf(const Engine::SceneObject& instance) const {
    if (auto it = _targets.find(Key(instance)); it != _targets.end()) return it->second;
    return std::nullopt;
}

void Pickaxe::TakeDamage(Engine::SceneObject& eventObject) {
    const auto key = Key(eventObject);
    const auto it = _targets.find(key);
    if (it == _targets.end() || !LevelManager()) return;
    // Copied because ApplyDamage may lead to code that changes the map; for the same reason the
    // entry is erased by key at the end, not through the iterator.
    const Target target = it->second;

    // The critical value is a fraction added on top and the booster multiplies the result: 10 with
    // a critical value of 0.5 is 15, and a booster of 2 makes it 30.
    float damage = GetCurrentInstrumentValue();
    if (RandomUtils::CheckPercentProbability(GetCurrentPerkValue(PerkCritChance))) {
        const float critDamage = GetCurrentPerkValue(PerkCritDamage);
        ShowLabel(EffectType::CriticalHit, 0.0f, target.Depth, target.X, target.Y);
        damage += damage * critDamage;
    }
    if (const auto booster = FindActiveBooster(*LevelManager()->BoostersService(), BoosterClickPower)) {
        damage *= booster->multiplier;
    }
    const auto level = LevelManager();
    level->InteractionService()->ApplyDamage(damage, target.Depth, target.X, target.Y);

    // The cell read again: the hit may have changed it.
    const auto& mapService = level->MapService();
    const auto state = mapService->GetBlockState(target.Depth, target.X, target.Y);
    const auto type = state ? mapService->GetBlockType(state->blockType) : nullptr;
    if (auto* audio = AudioManager::Instance.Get()) {
        // A cell without a state or a known type gets the ordinary click sound.
        if (!type || type->customSfx.empty()) {
            audio->PlaySfx(SfxKey::Click, 1.0f);
        } else {
            audio->PlayCustomSfx(Data::Loaders::BlocksLoader::GetSfx(type->customSfx), 1.0f);
        }
    }
    // From here a repeated damage event in the same swing finds no target and does nothing.
    _targets.erase(key);
}

void Pickaxe::OnEndAttack(Engine::SceneObject& go) {
    // Hidden first, so that the follow-up swing can reuse this instance.
    HideInstrument(&go);
    if (_doubleClickTarget) {
        const Target target = *_doubleClickTarget;
        // Goes straight to BeginAttack, past the roll in OnBlockClicked, so a double click cannot
        // set off another. The slot is emptied even if this attack is refused.
        BeginAttack(target.Depth, target.X, target.Y);
        _doubleClickTarget.reset();
    }
}

// Answers false on every path, whether or not the bonus was given.
bool Pickaxe::OnBlockDestroyed(const Data::Models::BlockTypeTable::Entry& blockType, int depth, int x,
                               int y) {
    if (!blockType || !LevelManager()) return false;
    if (!RandomUtils::CheckPercentProbability(GetCurrentPerkValue(PerkGoldChance))) return false;
    const auto extra = TruncateToInt(GetCurrentPerkValue(PerkGoldExtra));
    LevelManager()->PlayerService()->AddGold(extra);
    // A bonus of 0 is still passed to AddGold but shows no label.
    if (extra > 0) ShowLabel(EffectType::ExtraGold, static_cast<float>(extra), depth, x, y);
    return false;
}

void Pickaxe::ShowLabel(EffectType type, float value, int depth, int x, int y) {
    // Labels are optional: without a label object or a camera the effect is skipped and the rest
    // of the action goes on.
    if (!_floatingLabel) return;
    if (const auto point = BlockScreenPoint(depth, x, y))
        _floatingLabel->ShowFloatingEffect(*point, type, value);
}

}  // namespace Delvik::Systems::Instruments
