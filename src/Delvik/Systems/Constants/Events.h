#pragma once
// Analytics event names and their parameter keys.

namespace Delvik::Systems::Constants {

struct Events {
    // The name is misspelt in the game's vocabulary; the event it sends is not.
    static constexpr const char* FistOpen = "First_Open";
    static constexpr const char* SessionStart = "Session_Start";
    static constexpr const char* LevelFinished = "Level_Finished";
    static constexpr const char* LevelFinishedArgId = "id";
    static constexpr const char* ToolUpgrade = "Tool_Upgrade";
    static constexpr const char* ToolUpgradeArgName = "name";
    static constexpr const char* PerkUpgrade = "Perk_Upgrade";
    static constexpr const char* PerkUpgradeArgId = "id";
    static constexpr const char* ChestOpen = "Chest_Open";
    static constexpr const char* ChestOpenArgType = "type";
    static constexpr const char* InterShow = "Inter_Show";
    static constexpr const char* RewardShow = "Reward_Show";
    static constexpr const char* RewardShowArgType = "type";
};

}  // namespace Delvik::Systems::Constants
