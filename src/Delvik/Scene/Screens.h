#pragma once
// The scene-set side of the settings dialog, the pointer hints and the debug panel: their layout,
// sprites, colours and sizes, in canvas units of the 1080 x 1920 reference screen. Each is a template
// instantiated once under a canvas: "UI/Prefabs/SettingsDialog" (starts hidden), "UI/Prefabs/Tutorial"
// (the pointer, hidden until a hint fires) and "UI/Prefabs/DebugPanel" (tools closed).
#include "Delvik/UI/DebugTools/Scripts/DebugPanelController.h"
#include "Delvik/UI/Settings/Scripts/SettingsDialogController.h"
#include "Delvik/UI/Tutorial/Scripts/TutorialController.h"

#include "engine/Core/SceneObject.h"

namespace Delvik::Scene {

inline constexpr const char* SettingsDialogTemplate = "UI/Prefabs/SettingsDialog";
inline constexpr const char* TutorialTemplate = "UI/Prefabs/Tutorial";
inline constexpr const char* DebugPanelTemplate = "UI/Prefabs/DebugPanel";

UI::Settings::Scripts::SettingsDialogController& BuildSettingsDialog(Engine::SceneObject& canvas);
UI::Tutorial::Scripts::TutorialController& BuildTutorial(Engine::SceneObject& canvas);
UI::DebugTools::Scripts::DebugPanelController& BuildDebugPanel(Engine::SceneObject& canvas);

}  // namespace Delvik::Scene
