#pragma once
// The player's tap attack, first in the click chain: a reachable block gets a vibration and a swing,
// and the swing's "TakeDamage" event deals the level value, raised by a critical hit and an active
// "click_power" booster. Perks: a second swing at the same block, extra gold for any destroyed block.
#include "Delvik/Systems/Instruments/BaseInstrument.h"
#include "Delvik/Systems/Interaction/IBlockInteractionHandler.h"
#include "Delvik/Systems/Services/IFloatingLabel.h"

#include <cstdint>
#include <optional>
#include <unordered_map>

namespace Engine {
class Animator;
}

namespace Delvik::Systems::Instruments {

class Pickaxe : public BaseInstrument, public Interaction::IBlockInteractionHandler {
public:
    static constexpr std::int64_t VibrationDuration = 20;
    static constexpr const char* BoosterClickPower = "click_power";
    static constexpr const char* PerkGoldChance = "pickaxe_gold_chance";
    static constexpr const char* PerkGoldExtra = "pickaxe_gold_extra";
    static constexpr const char* PerkCritChance = "pickaxe_crit_chance";
    static constexpr const char* PerkCritDamage = "pickaxe_crit_damage";
    static constexpr const char* PerkDoubleClick = "pickaxe_double_click_chance";
    static constexpr const char* EventTakeDamage = "TakeDamage";
    static constexpr const char* EventHide = "Hide";
    static constexpr int Priority = 97;
    static const int Pick;

    struct Target {
        int Depth = 0;
        int X = 0;
        int Y = 0;
        friend bool operator==(const Target&, const Target&) = default;
    };

    std::string_view InstrumentId() const override { return "pickaxe"; }

    bool OnBlockClicked(const Data::Models::BlockTypeTable::Entry& blockType,
                        const Data::Models::BlockState& blockState, int depth, int x, int y) override;
    bool OnBlockDestroyed(const Data::Models::BlockTypeTable::Entry& blockType, int depth, int x,
                          int y) override;

    // The cell of a pending second swing.
    const std::optional<Target>& DoubleClickTarget() const { return _doubleClickTarget; }
    // The block a swinging instance will hit; none once it has hit.
    std::optional<Target> TargetOf(const Engine::SceneObject& instance) const;

protected:
    void OnNewInstrumentInstance(Engine::SceneObject& go) override;
    void OnInstrumentUpdated() override {}
    void OnInstrumentInitialized() override;
    void OnInstrumentDestroyed() override;
    void OnCollideBlock(int, int, int, Engine::SceneObject&) override {}

private:
    using EffectType = Services::EffectType;

    bool BeginAttack(int depth, int x, int y);
    void SpawnInstrument(int depth, int x, int y);
    void TakeDamage(Engine::SceneObject& eventObject);
    void OnEndAttack(Engine::SceneObject& go);
    void ShowLabel(EffectType type, float value, int depth, int x, int y);

    std::unordered_map<std::uint64_t, Engine::Handle<Engine::Animator>> _instrumentAnimators;
    std::unordered_map<std::uint64_t, Target> _targets;
    std::optional<Target> _doubleClickTarget;
    Engine::Handle<Services::IFloatingLabel> _floatingLabel;
};

}  // namespace Delvik::Systems::Instruments
