#pragma once
// The scene-set side of the heads-up display and the perk-upgrades screen: counters, level bar,
// settings button, instrument bar with its row template ("UI/Prefabs/InstrumentItem"), perks button,
// and the screen with its group and row templates ("UI/Prefabs/PerkGroup", "UI/Prefabs/PerkRow").
// Sizes are canvas units of a 1080 x 1920 reference screen.
#include "Delvik/UI/HUD/Scripts/InstrumentsController.h"
#include "Delvik/UI/HUD/Scripts/LevelController.h"
#include "Delvik/UI/HUD/Scripts/PerkUpgradesButtonController.h"
#include "Delvik/UI/HUD/Scripts/ResourcesPanelController.h"
#include "Delvik/UI/HUD/Scripts/SettingsButtonController.h"
#include "Delvik/UI/Perks/Scripts/PerksUpgradesController.h"

#include "engine/Core/Handle.h"

namespace Delvik::Scene {

inline constexpr const char* InstrumentItemTemplate = "UI/Prefabs/InstrumentItem";
inline constexpr const char* PerkGroupTemplate = "UI/Prefabs/PerkGroup";
inline constexpr const char* PerkRowTemplate = "UI/Prefabs/PerkRow";

struct Hud {
    UI::HUD::Scripts::ResourcesPanelController* resources = nullptr;
    UI::HUD::Scripts::LevelController* level = nullptr;
    UI::HUD::Scripts::SettingsButtonController* settingsButton = nullptr;
    UI::HUD::Scripts::InstrumentsController* instruments = nullptr;
    UI::HUD::Scripts::PerkUpgradesButtonController* perksButton = nullptr;
};

// The perk-upgrades screen filling `area` (hidden until shown).
UI::Perks::Scripts::PerksUpgradesController& BuildPerksScreen(Engine::SceneObject& area);
// Counters, level bar, settings button, instrument bar and perks button on `canvas`. The settings
// button opens `settingsDialog`, the perks button `perks`.
Hud BuildHud(Engine::SceneObject& canvas, UI::Perks::Scripts::PerksUpgradesController& perks,
             Engine::Handle<UI::Settings::Scripts::SettingsDialogController> settingsDialog = nullptr);

}  // namespace Delvik::Scene
