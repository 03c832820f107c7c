/*
 * Builds the game scene in a test world and checks what it carries, how many draw calls it takes
 * and what covers what on screen. The first test runs the scene's builder directly and steps no
 * frame; the others go through StartGame and step the world before they measure. The layout test
 * rests on two helpers, one that reads an object's rectangle and one that finds a child by name.
 */
#include "Delvik/Scene/GameScene.h"
#include "Delvik/Systems/Interaction/BoostsInteractor.h"
#include "Delvik/UI/Common/Buttons/Scripts/ButtonController.h"
#include "Delvik/UI/DebugTools/Scripts/DebugPanelController.h"
#include "Delvik/UI/HUD/Scripts/LevelController.h"
#include "Delvik/UI/HUD/Scripts/LevelProgressController.h"
#include "Delvik/UI/Perks/Scripts/PerksUpgradesController.h"
#include "Porthex/Dependencies/AppLovin/Mobile/Runtime/Scripts/BannerCanvasOffset.h"
#include "engine/Core/Scene.h"
#include "engine/Core/SceneCatalog.h"
#include "engine/Render/Graphics.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/UISystem.h"
#include "support/GameScene.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Delvik::Scene::GameSceneOptions;
using Delvik::UI::Common::Buttons::Scripts::ButtonController;

// What the game scene carries, as built, before its first frame.
TEST(GameSceneTest, TheBoosterOfferSignsItsAdvertisementTheBarGivesWayToTheBannerAndThePanelIsAsked) {
    // Both settings are built, so the panel is shown to be there when asked for and absent
    // otherwise.
    for (bool panel : {false, true}) {
        SCOPED_TRACE(panel);
        Testing::TestWorld world;
        // The option is static, so it is set just before the build and put back right after it,
        // before a failed ASSERT can leave the test and carry true into the next one.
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
        // The peak is kept rather than the last count, so a single heavy frame is enough to fail.
        mostCalls = std::max(mostCalls, Engine::UISystem::DrawCallCount());
        for (auto* b : world.scene().FindObjectsOfType<ButtonController>()) shimmered |= b->IsShimmering();
    }
    // Without this, the limit below could hold on a run in which no button ever shimmered.
    EXPECT_TRUE(shimmered);
    EXPECT_LE(mostCalls, 5);
}

// Copies of one instrument at one level look the same: they go in one instanced call.
TEST(GameSceneTest, EachMeshAndLookInViewIsOneDrawCall) {
    // Declared before the world, so it is destroyed after it and the folder outlives the game that
    // uses it.
    Testing::TempFolder save;
    Testing::WriteMaxedSave(save.path(), 10);
    Testing::TestWorld world;
    Testing::UseSave(world, save.path());
    Testing::StartGame(world);
    world.Step(600);  // the instruments come out and go to work
    const auto& calls = Engine::Graphics::nullBackend()->lastFrame();
    // Keeps the equality below from passing on an empty frame, where both sides would be zero.
    EXPECT_GT(calls.size(), 6u) << "the instruments are out";
    // A look drawn in two calls breaks this: 9 calls showing 8 distinct looks would fail.
    EXPECT_EQ(calls.size(), Testing::DistinctLooks(calls));
}

// Corners 0 and 2 are taken as opposite ones: (10, 20) and (110, 50) give a rectangle at 10, 20
// that is 100 wide and 30 high. The object must have a RectTransform.
Engine::Rect ScreenRect(const Engine::SceneObject& o) {
    glm::vec2 corners[4];
    o.GetComponent<Engine::RectTransform>()->GetWorldCorners(corners);
    return {corners[0].x, corners[0].y, corners[2].x - corners[0].x, corners[2].y - corners[0].y};
}

// Looks at direct children only and returns the first match, or null when there is none.
const Engine::SceneObject* ChildNamed(const Engine::SceneObject& o, const std::string& name) {
    for (std::size_t i = 0; i < o.childCount(); ++i)
        if (o.child(i).name() == name) return &o.child(i);
    return nullptr;
}

// The open perk screen hides the level bar whole, wherever its caption rides, so no cut piece of it peeks
// out beside the title; and it leaves the counters in sight, since the player spends diamonds there.
TEST(GameSceneTest, TheOpenPerkScreenCoversTheLevelBarAndLeavesTheCountersInSight) {
    Testing::TestWorld world;
    Testing::StartGame(world);
    auto* screen = world.scene().FindObjectOfType<Delvik::UI::Perks::Scripts::PerksUpgradesController>(true);
    auto* levelBar = world.scene().FindObjectOfType<Delvik::UI::HUD::Scripts::LevelController>();
    auto* resources = world.scene().Find("Resources");
    ASSERT_TRUE(screen && levelBar && resources);
    screen->Show();
    world.StepSeconds(2.0);
    // Read once, two seconds after Show; the containment checks below all compare with this
    // rectangle.
    const auto panel = ScreenRect(screen->sceneObject());
    const auto* ribbon = ChildNamed(screen->sceneObject(), "Ribbon");
    ASSERT_TRUE(ribbon);
    // Half a unit of slack is allowed on each side: for a panel from 100 to 500, a span from 99.6
    // to 500.4 is inside and one that starts at 99 is not.
    const auto inside = [&](const Engine::Rect& r) {
        return r.x >= panel.x - 0.5f && r.y >= panel.y - 0.5f &&
               r.x + r.width <= panel.x + panel.width + 0.5f &&
               r.y + r.height <= panel.y + panel.height + 0.5f;
    };
    // Strict comparisons, so rectangles that only touch do not overlap: 0 to 10 and 10 to 20 are
    // apart.
    const auto overlap = [](const Engine::Rect& a, const Engine::Rect& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    };
    auto* progress = levelBar->levelProgressController.Get();
    ASSERT_TRUE(progress && progress->label);
    EXPECT_TRUE(inside(ScreenRect(levelBar->sceneObject()))) << "the level bar shows beside the perk screen";
    const auto* depth = ChildNamed(levelBar->sceneObject(), "Depth");
    ASSERT_TRUE(depth);
    EXPECT_TRUE(inside(ScreenRect(*depth))) << "the depth caption shows beside the perk screen";
    // Both ends are included, and the world steps after each change so that the caption is
    // measured in its updated place.
    for (int step = 0; step <= progress->maxProgress(); ++step) {
        progress->SetProgress(step);
        world.Step();
        EXPECT_TRUE(inside(ScreenRect(*progress->label)))
            << "the level caption peeks out at progress " << step;
    }
    for (const char* counter : {"Gold", "Diamonds"}) {
        const auto* pill = ChildNamed(*resources, counter);
        ASSERT_TRUE(pill) << counter;
        EXPECT_FALSE(overlap(ScreenRect(*pill), panel))
            << "the perk screen covers the " << counter << " counter";
        // Checked apart from the panel, since a child's rectangle can reach beyond its parent's.
        EXPECT_FALSE(overlap(ScreenRect(*pill), ScreenRect(*ribbon)))
            << "the perk screen's title covers the " << counter << " counter";
    }
}

}  // namespace
