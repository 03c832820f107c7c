#include "Delvik/Scene/GameScene.h"
#include "Delvik/Systems/Interaction/BoostsInteractor.h"
#include "Delvik/UI/DebugTools/Scripts/DebugPanelController.h"
#include "Porthex/Dependencies/AppLovin/Mobile/Runtime/Scripts/BannerCanvasOffset.h"
#include "engine/Core/Scene.h"
#include "engine/Core/SceneCatalog.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

namespace {

using Delvik::Scene::GameSceneOptions;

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

}  // namespace
