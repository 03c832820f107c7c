#pragma once
// The scene-set side of the common widgets: how a game button, a switch, the booster banner, the
// advertising countdown, the floating labels and the managers are put together, with their sprites,
// sounds, colours and sizes. The dialog ("UI/Prefabs/Dialog") and the floating label
// ("UI/Prefabs/FloatingText") are templates. Sizes are canvas units of a 1080 x 1920 reference screen.
#include "Delvik/Systems/Managers/AudioManager.h"
#include "Delvik/UI/Ads/Scripts/AdvCountdownTimerController.h"
#include "Delvik/UI/Common/Buttons/Scripts/ButtonController.h"
#include "Delvik/UI/Common/Switch/Scripts/SwitchController.h"
#include "Delvik/UI/Effects/FloatingLabel/Scripts/FloatingLabel.h"
#include "Delvik/UI/HUD/Scripts/BoosterTimerController.h"

#include "engine/Core/Scene.h"
#include "engine/UI/Canvas.h"

#include <glm/glm.hpp>

#include <string>

namespace Delvik::Scene {

inline constexpr const char* DialogTemplate = "UI/Prefabs/Dialog";
inline constexpr const char* FloatingTextTemplate = "UI/Prefabs/FloatingText";

// A screen-space canvas scaled from the reference resolution.
Engine::Canvas& BuildCanvas(Engine::Scene& scene, const std::string& name, int sortingOrder = 0);

// A button of one of the UI art's colours ("Green", "Blue", "Orange", "Red", "Purple", "Grey").
UI::Common::Buttons::Scripts::ButtonController& BuildButton(Engine::SceneObject& parent,
                                                            const std::string& name,
                                                            const std::string& colour, glm::vec2 size,
                                                            bool shimmer);
UI::Common::Switch::Scripts::SwitchController& BuildSwitch(Engine::SceneObject& parent,
                                                           const std::string& name, bool on);
// Left edge of the heads-up display, at `y` below the top.
UI::HUD::Scripts::BoosterTimerController& BuildBoosterBanner(Engine::SceneObject& hud, float y);
UI::Ads::Scripts::AdvCountdownTimerController& BuildAdvCountdown(Engine::SceneObject& canvas);
// The countdown where the game shows it: below the counters, clear of the booster banner on the left and
// of the level bar's caption on the right.
UI::Ads::Scripts::AdvCountdownTimerController& BuildGameCountdown(Engine::SceneObject& hud);
// Where the game's booster banner hangs, below the top of the heads-up display.
inline constexpr float BoosterBannerTop = -290.0f;
UI::Effects::FloatingLabel::Scripts::FloatingLabel& BuildFloatingLabel(Engine::SceneObject& canvas);
// GameManager, AudioManager (every effect and the music), VibrationManager and DialogManager, whose
// dialogs go under `dialogsParent`.
Engine::SceneObject& BuildManagers(Engine::Scene& scene, Engine::SceneObject& dialogsParent);

}  // namespace Delvik::Scene
