// The game's main scene: the map camera and light, the map renderer, the managers, the advertising
// driver, the heads-up canvas with its widgets, and the level that brings them together.
#include "Delvik/Scene/GameScene.h"
#include "Delvik/Scene/Hud.h"
#include "Delvik/Scene/Screens.h"
#include "Delvik/Scene/Widgets.h"
#include "Delvik/Systems/Instruments/Anvil.h"
#include "Delvik/Systems/Instruments/Pickaxe.h"
#include "Delvik/Systems/Instruments/Shovel.h"
#include "Delvik/Systems/Instruments/Stickman.h"
#include "Delvik/Systems/Instruments/TNT.h"
#include "Delvik/Systems/Interaction/BlockDestroyInteractor.h"
#include "Delvik/Systems/Interaction/BoostsInteractor.h"
#include "Delvik/Systems/Managers/AdsManager.h"
#include "Delvik/Systems/Managers/LevelManager.h"
#include "Delvik/Systems/Rendering/CameraController.h"
#include "Delvik/Systems/Rendering/MapRenderer.h"
#include "Porthex/Dependencies/AppLovin/Mobile/Runtime/Scripts/BannerCanvasOffset.h"

#include "engine/Core/Scene.h"
#include "engine/Core/SceneCatalog.h"
#include "engine/Core/SceneObject.h"
#include "engine/Render/Camera.h"
#include "engine/Render/Graphics.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Sprite.h"

#include <glm/glm.hpp>

#include <string>

ENGINE_SCENE(game, "game") {
    using namespace Delvik::Systems;

    auto& cameraObject = scene.CreateObject("Main Camera");
    auto* camera = cameraObject.AddComponent<Engine::Camera>();
    camera->orthographic = true;
    camera->backgroundColor = {0.53f, 0.72f, 0.86f, 1.0f};
    auto* cameraController = cameraObject.AddComponent<Rendering::CameraController>();
    // Mostly across x, so that the two side faces the camera sees come out in two clear shades.
    Engine::Graphics::light().direction = glm::normalize(glm::vec3(0.85f, -1.0f, 0.2f));

    auto* mapRenderer = scene.CreateObject("MapRenderer").AddComponent<Rendering::MapRenderer>();

    auto& hud = Delvik::Scene::BuildCanvas(scene, "HUD");
    auto& dialogs = Delvik::Scene::BuildCanvas(scene, "Dialogs", 10);
    Delvik::Scene::BuildManagers(scene, dialogs.sceneObject());

    // The perk screen covers the display below the counters, which stay in sight while buying.
    auto& perksCanvas = Delvik::Scene::BuildCanvas(scene, "Perks", 5);
    auto& perksArea = Engine::CreateUIObject("PerksArea", perksCanvas.sceneObject());
    perksArea.Stretch();
    perksArea.SetOffsetMax({0, -270});
    // The advertising banner takes the bottom of the display: what sits there rises above it.
    using BannerCanvasOffset = Porthex::Dependencies::AppLovin::Mobile::Runtime::Scripts::BannerCanvasOffset;
    perksArea.sceneObject().AddComponent<BannerCanvasOffset>();
    auto& perks = Delvik::Scene::BuildPerksScreen(perksArea.sceneObject());
    auto& hudArea = Engine::CreateUIObject("HudArea", hud.sceneObject());
    hudArea.Stretch();
    hudArea.sceneObject().AddComponent<BannerCanvasOffset>();
    Delvik::Scene::BuildHud(hudArea.sceneObject(), perks,
                            &Delvik::Scene::BuildSettingsDialog(dialogs.sceneObject()));

    auto& boosterBanner =
        Delvik::Scene::BuildBoosterBanner(hud.sceneObject(), Delvik::Scene::BoosterBannerTop);
    auto& countdown = Delvik::Scene::BuildGameCountdown(hud.sceneObject());
    Delvik::Scene::BuildFloatingLabel(hud.sceneObject());

    // The pointer hints sit above every screen they point into.
    auto& hints = Delvik::Scene::BuildCanvas(scene, "Hints", 30);
    Delvik::Scene::BuildTutorial(hints.sceneObject());
    if (Delvik::Scene::GameSceneOptions::debugPanel) {
        auto& debug = Delvik::Scene::BuildCanvas(scene, "Debug", 40);
        Delvik::Scene::BuildDebugPanel(debug.sceneObject());
    }

    // Wired while inactive: the driver's routines start at its first enable.
    auto& adsObject = scene.CreateObject("AdsManager");
    adsObject.SetActive(false);
    auto* ads = adsObject.AddComponent<Managers::AdsManager>();
    ads->advCountdownTimerController = &countdown;
    adsObject.SetActive(true);

    auto* level = scene.CreateObject("LevelManager").AddComponent<Managers::LevelManager>();
    level->mapRenderer = mapRenderer;
    level->cameraController = cameraController;

    // Each instrument keeps its instances under its own object.
    scene.CreateObject("Pickaxe").AddComponent<Instruments::Pickaxe>();
    scene.CreateObject("Shovel").AddComponent<Instruments::Shovel>();
    scene.CreateObject("Anvil").AddComponent<Instruments::Anvil>();
    scene.CreateObject("TNT").AddComponent<Instruments::TNT>();
    scene.CreateObject("Stickman").AddComponent<Instruments::Stickman>();
    auto& interactors = scene.CreateObject("BlockInteractors");
    interactors.AddComponent<Interaction::BlockDestroyInteractor>();
    auto* boosts = interactors.AddComponent<Interaction::BoostsInteractor>();
    boosts->boosterTimer = &boosterBanner;
    boosts->boostActionIcon = Engine::Sprite::Load("UI/Icons/Advertisement");
    boosts->showRewarded = [](std::string type) -> Engine::Task<bool> {
        const auto driver = Managers::AdsManager::Instance();
        if (!driver) co_return false;
        co_return co_await driver->ShowRewarded(std::move(type));
    };
}
