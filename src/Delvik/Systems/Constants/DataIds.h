/*
 * Gives fixed text ids to the instruments, one block type, the boosters and the perks, and ties
 * each listed perk to its owner. The arrays let a caller walk a whole group: DataValidation
 * reports an instrument, booster or perk that is listed here but absent from the data. Ids are
 * compared as exact text, so a spelling changed here must change in the data files too. The views
 * point at string literals and stay valid for the whole run.
 */
#pragma once
// Ids the code looks for in the packaged data; every other id is free.
#include <array>
#include <string_view>

namespace Delvik::Systems::Constants {

namespace InstrumentIds {
inline constexpr std::string_view Pickaxe = "pickaxe";
inline constexpr std::string_view Shovel = "shovel";
inline constexpr std::string_view Anvil = "anvil";
inline constexpr std::string_view Tnt = "tnt";
inline constexpr std::string_view Stickman = "stickman";
// The size is written by hand: a sixth name without raising it fails to compile, while raising it
// without adding a name leaves an empty id at the end.
inline constexpr std::array<std::string_view, 5> All{Pickaxe, Shovel, Anvil, Tnt, Stickman};
}  // namespace InstrumentIds

namespace BlockIds {
// Validation requires this type to be an item whose gold and diamond rewards are both 0.
inline constexpr std::string_view Chest = "chest";
}  // namespace BlockIds

namespace BoosterIds {
inline constexpr std::string_view Gold = "gold";
inline constexpr std::string_view ClickPower = "click_power";
// The three spawn-speed ids have the same text as perks in PerkIds, so the text alone does not
// tell a booster from a perk.
inline constexpr std::string_view AnvilSpawnSpeed = "anvil_spawn_speed";
inline constexpr std::string_view ShovelSpawnSpeed = "shovel_spawn_speed";
inline constexpr std::string_view TntSpawnSpeed = "tnt_spawn_speed";
inline constexpr std::array<std::string_view, 5> All{Gold, ClickPower, AnvilSpawnSpeed, ShovelSpawnSpeed,
                                                     TntSpawnSpeed};
}  // namespace BoosterIds

namespace PerkIds {
inline constexpr std::string_view PickaxeCritChance = "pickaxe_crit_chance";
inline constexpr std::string_view PickaxeCritDamage = "pickaxe_crit_damage";
inline constexpr std::string_view PickaxeDoubleClickChance = "pickaxe_double_click_chance";
inline constexpr std::string_view PickaxeGoldChance = "pickaxe_gold_chance";
inline constexpr std::string_view PickaxeGoldExtra = "pickaxe_gold_extra";
// The level values of this perk, ShovelSpawnSpeed and TntSpawnSpeed are spawn intervals, which
// validation wants above 0.
inline constexpr std::string_view AnvilSpawnSpeed = "anvil_spawn_speed";
// Here and in ShovelExtraSpawn a level's value is a chance, which validation wants below 1.
inline constexpr std::string_view AnvilExtraSpawn = "anvil_extra_spawn";
inline constexpr std::string_view AnvilUpgradeNearbyBlock = "anvil_upgrade_nearby_block";
inline constexpr std::string_view ShovelSpawnSpeed = "shovel_spawn_speed";
inline constexpr std::string_view ShovelExtraSpawn = "shovel_extra_spawn";
inline constexpr std::string_view ShovelDoubleDamage = "shovel_double_damage";
inline constexpr std::string_view ShovelNearbySpawn = "shovel_nearby_spawn";
inline constexpr std::string_view ShovelReboundChance = "shovel_rebound_chance";
inline constexpr std::string_view TntSpawnSpeed = "tnt_spawn_speed";
inline constexpr std::string_view TntWideChance = "tnt_wide_chance";
inline constexpr std::string_view TntDestroyChance = "tnt_destroy_chance";
inline constexpr std::string_view StickmanCount = "stickman_count";
inline constexpr std::string_view StickmanSpeed = "stickman_speed";
inline constexpr std::string_view StickmanAttackSpeed = "stickman_attack_speed";
inline constexpr std::string_view StickmanDiamondChance = "stickman_diamond_chance";
inline constexpr std::string_view StickmanDiamondExtra = "stickman_diamond_extra";

// Validation looks for a perk only inside its owning instrument, hence the pair; a perk constant
// that is not in All goes unchecked there.
struct InstrumentPerk {
    std::string_view instrumentId;
    std::string_view perkId;
};
// Every perk the instruments read, with the instrument that owns it.
inline constexpr std::array<InstrumentPerk, 21> All{{
    {InstrumentIds::Pickaxe, PickaxeCritChance},
    {InstrumentIds::Pickaxe, PickaxeCritDamage},
    {InstrumentIds::Pickaxe, PickaxeDoubleClickChance},
    {InstrumentIds::Pickaxe, PickaxeGoldChance},
    {InstrumentIds::Pickaxe, PickaxeGoldExtra},
    {InstrumentIds::Anvil, AnvilSpawnSpeed},
    {InstrumentIds::Anvil, AnvilExtraSpawn},
    {InstrumentIds::Anvil, AnvilUpgradeNearbyBlock},
    {InstrumentIds::Shovel, ShovelSpawnSpeed},
    {InstrumentIds::Shovel, ShovelExtraSpawn},
    {InstrumentIds::Shovel, ShovelDoubleDamage},
    {InstrumentIds::Shovel, ShovelNearbySpawn},
    {InstrumentIds::Shovel, ShovelReboundChance},
    {InstrumentIds::Tnt, TntSpawnSpeed},
    {InstrumentIds::Tnt, TntWideChance},
    {InstrumentIds::Tnt, TntDestroyChance},
    {InstrumentIds::Stickman, StickmanCount},
    {InstrumentIds::Stickman, StickmanSpeed},
    {InstrumentIds::Stickman, StickmanAttackSpeed},
    {InstrumentIds::Stickman, StickmanDiamondChance},
    {InstrumentIds::Stickman, StickmanDiamondExtra},
}};
}  // namespace PerkIds

}  // namespace Delvik::Systems::Constants
