#include "Delvik/Scene/GameScene.h"
#include "Delvik/Systems/Interaction/BoostsInteractor.h"
#include "Delvik/UI/Common/Buttons/Scripts/ButtonController.h"
#include "Delvik/UI/DebugTools/Scripts/DebugPanelController.h"
#include "Porthex/Dependencies/AppLovin/Mobile/Runtime/Scripts/BannerCanvasOffset.h"
#include "engine/Core/Scene.h"
#include "engine/Core/SceneCatalog.h"
#include "engine/Render/Graphics.h"
#include "engine/UI/UISystem.h"
#include "support/GameScene.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>

namespace {

using Delvik::Scene::GameSceneOptions;
using Delvik::UI::Common::Buttons::Scripts::ButtonController;

// What the game scene carries, as built, before its first frame.
TEST(GameSceneTest, TheBoosterOfferSignsItsAdvertisementTheBarGivesWayToTheBannerAndThePanelIsAsked) {
    for (bool panel : {false, true}) {
        SCOPED_TRACE(panel);
        Testing::TestWorld world;
        GameSceneOptions::debugPanel = panel;
        Engine::SceneCatalog::Find("game")(world.scene());
        GameSceneOptions::debugPanel = false;
        auto* boosts = world.scene().FindObjectOfType<Delvik::Systems::Interaction::BoostsInteractor>();
        ASSERT_TRUE(boosts);
        EXPECT_TRUE(boosts->boostActionIcon)
            << "the \"take for free\" button shows that an advertisement follows";
        EXPECT_TRUE(world.scene()
                        .FindObjectOfType<
                            Porthex::Dependencies::AppLovin::Mobile::Runtime::Scripts::BannerCanvasOffset>());
        EXPECT_EQ(world.scene().FindObjectOfType<Delvik::UI::DebugTools::Scripts::DebugPanelController>() !=
                      nullptr,
                  panel);
        world.scene().Clear();
    }
}

// Draw calls through the null backend. While the upgrade buttons shimmer, their masks cost no calls.
TEST(GameSceneTest, TheUiDrawsInAFewCallsWhileTheUpgradeButtonsShimmer) {
    Testing::TestWorld world;
    auto& level = Testing::StartGame(world);
    level.PlayerService()->AddGold(1'000'000);
    int mostCalls = 0;
    bool shimmered = false;
    for (int frame = 0; frame < 300; ++frame) {  // a whole sweep and its pause
        world.Step();
        mostCalls = std::max(mostCalls, Engine::UISystem::DrawCallCount());
        for (auto* b : world.scene().FindObjectsOfType<ButtonController>()) shimmered |= b->IsShimmering();
    }
    EXPECT_TRUE(shimmered);
    EXPECT_LE(mostCalls, 5);
}

// Copies of one instrument at one level look the same: they go in one instanced call.
TEST(GameSceneTest, EachMeshAndLookInViewIsOneDrawCall) {
    Testing::TempFolder save;
    Testing::WriteMaxedSave(save.path(), 10);
    Testing::TestWorld world;
    Testing::UseSave(world, save.path());
    Testing::StartGame(world);
    world.Step(600);  // the instruments come out and go to work
    const auto& calls = Engine::Graphics::nullBackend()->lastFrame();
    std::set<std::tuple<const void*, int, const void*, const void*, float, float, float, float>> looks;
    for (const auto& c : calls) {
        const auto& m = *c.material;
        looks.emplace(c.mesh.get(), c.subMesh, m.shader.get(), m.mainTexture.get(), m.color.r, m.color.g,
                      m.color.b, m.color.a);
    }
    EXPECT_GT(calls.size(), 6u) << "the instruments are out";
    EXPECT_EQ(calls.size(), looks.size());
}

}  // namespace
