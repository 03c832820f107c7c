/*
 * Covers the gold and diamond counters, the level bar with its caption, and the settings button of
 * the heads-up display. The counters and the bar take their values from a level's services, so
 * most tests bring a level up first and then change the player or the map and read the texts and
 * sizes that result. Two tests build the display by hand instead of through StartHud, to look at
 * it before a level is ready or without one. Changes made through the services reach the display
 * within the call, so most checks need no step in between.
 */
#include "Delvik/UI/HUD/HudFixture.h"

#include "Delvik/Scene/Screens.h"
#include "Delvik/Systems/Services/SettingsService.h"
#include "Delvik/UI/HUD/Scripts/LevelProgressController.h"
#include "Delvik/UI/HUD/Scripts/ResourcesPanelAnimator.h"

#include <gmock/gmock.h>

namespace {

using namespace Delvik::UI::HUD::Scripts;
using Delvik::Systems::Services::SettingsService;
using Delvik::UI::Settings::Scripts::Languages;

class HeadsUpTest : public Testing::HudFixture {
protected:
    std::string Gold() const { return hud.resources->goldValue->text(); }
    std::string Diamonds() const { return hud.resources->diamondValue->text(); }
    float GoldScale() const { return hud.resources->animator->goldValue->localScale().x; }
    LevelProgressController& Bar() const { return *hud.level->levelProgressController; }
    // The level bar stands upright: its fill grows in height, its length is the rect's height and
    // its thickness the rect's width.
    float FillHeight() const {
        return Bar().progressBar->GetComponent<Engine::RectTransform>()->rect().height;
    }
    float Thickness() const {
        return Bar().sceneObject().GetComponent<Engine::RectTransform>()->rect().width;
    }
    float Length() const { return Bar().sceneObject().GetComponent<Engine::RectTransform>()->rect().height; }
    std::string Caption() const { return Bar().labelText->text(); }
    glm::vec2 CaptionPosition() const {
        return Bar().label->GetComponent<Engine::RectTransform>()->anchoredPosition();
    }

    // Every cell of a layer dead.
    void ClearLayer(int depth) {
        auto& map = *level->MapService();
        const auto state = map.CurrentState();
        for (int x = 0; x < state->width; ++x) {
            for (int y = 0; y < state->height; ++y) {
                // The two calls take their arguments in different orders: reading wants depth, x,
                // y and writing wants x, y, depth. The change goes back through UpdateBlockState
                // so that the map service learns of it and the level bar can follow.
                auto cell = map.GetBlockState(depth, x, y);
                cell->isAlive = false;
                map.UpdateBlockState(x, y, depth, *cell);
            }
        }
    }
};

TEST_F(HeadsUpTest, CountersAndLevelBarStayAsTheSceneDrewThemUntilTheLevelIsUp) {
    perks = &Delvik::Scene::BuildPerksScreen(*canvas);
    hud = Delvik::Scene::BuildHud(*canvas, *perks);
    // Marker texts that no code would draw, so any early write by the display shows up as a
    // difference.
    hud.resources->goldValue->SetText("scene gold");
    hud.resources->diamondValue->SetText("scene diamonds");
    hud.level->bottomLabel->SetText("scene bottom");
    Bar().labelText->SetText("scene caption");
    level = &AddLevel();
    world.Step(30);  // storage and remote configuration are not up: the level waits, and so do they
    ASSERT_FALSE(level->IsInitialized());
    EXPECT_EQ(Gold(), "scene gold");
    EXPECT_EQ(Diamonds(), "scene diamonds");
    EXPECT_EQ(hud.level->bottomLabel->text(), "scene bottom");
    EXPECT_EQ(Caption(), "scene caption");

    ASSERT_TRUE(StartServices());
    ASSERT_TRUE(PumpUntil([&] { return level->IsInitialized(); }));
    world.Step(2);
    EXPECT_EQ(Gold(), "0");
    EXPECT_EQ(Diamonds(), "0");
    EXPECT_EQ(hud.level->bottomLabel->text(), std::to_string(level->MapService()->CurrentState()->depth));
    EXPECT_EQ(Caption(), "Level 0");

    player().AddGold(1250);
    player().AddDiamonds(7);
    EXPECT_EQ(Gold(), "1250");
    EXPECT_EQ(Diamonds(), "7");
    // 1250 - 1300 = -50: the counter shows a negative balance as it is and does not stop at 0.
    player().RemoveGold(1300);
    EXPECT_EQ(Gold(), "-50");
}

TEST_F(HeadsUpTest, WithoutALevelTheDisplayFailsClearlyAndStaysInert) {
    perks = &Delvik::Scene::BuildPerksScreen(*canvas);
    hud = Delvik::Scene::BuildHud(*canvas, *perks);
    hud.resources->goldValue->SetText("scene");
    // A few frames are enough for each part to look for the level once. The count of exactly 4
    // below also shows that none of them repeats its message every frame.
    world.Step(3);
    // The counters, the level display, the instrument bar and the perks button.
    EXPECT_EQ(world.log().CountContaining("No LevelManager found on scene"), 4);
    EXPECT_EQ(hud.resources->goldValue->text(), "scene");
    EXPECT_TRUE(hud.instruments->Items().empty());
    // Destroyed before it ever subscribed: nothing to remove, nothing breaks.
    Engine::Destroy(hud.resources->sceneObject());
    world.Step();
}

TEST_F(HeadsUpTest, AGainPulsesItsValueAndABurstRestartsThePulseFromScaleOne) {
    StartHud();
    const float peak = hud.resources->animator->toScale;
    player().AddGold(0);
    EXPECT_FALSE(hud.resources->animator->IsGoldPulsing()) << "a gain of 0 raises nothing";

    player().AddGold(5);
    // A quarter of the way into the 0.4 s pulse, so the value is visibly larger when the second
    // gain arrives.
    world.StepSeconds(0.1);
    EXPECT_GT(GoldScale(), 1.0f);
    player().AddGold(5);
    EXPECT_FLOAT_EQ(GoldScale(), 1.0f) << "the second gain restarts the pulse";
    EXPECT_FALSE(hud.resources->animator->IsDiamondPulsing());
    // Half way through the restarted pulse, where the scale is at its peak. The steps after it
    // land at 0.38 s, still pulsing, and at 0.43 s, finished and back at exactly 1.
    world.StepSeconds(0.2);
    EXPECT_NEAR(GoldScale(), peak, 0.05f);
    world.StepSeconds(0.18);
    EXPECT_TRUE(hud.resources->animator->IsGoldPulsing());
    world.StepSeconds(0.05);
    EXPECT_FALSE(hud.resources->animator->IsGoldPulsing()) << "over 0.4 s after the second gain";
    EXPECT_FLOAT_EQ(GoldScale(), 1.0f);
    EXPECT_EQ(Gold(), "10");

    // A paused game holds the pulse.
    player().AddDiamonds(3);
    // Stopping the time scale holds the pulse without a game manager in the scene. One second is
    // well over its normal 0.4 s.
    Engine::Time::SetTimeScale(0.0f);
    world.StepSeconds(1.0);
    EXPECT_TRUE(hud.resources->animator->IsDiamondPulsing());
}

TEST_F(HeadsUpTest, TheLevelBarFollowsTheFirstLivingLayerAndClampsWhatItDraws) {
    StartHud();
    const int depth = level->MapService()->CurrentState()->depth;
    // With two layers cleared below, a third must exist for the first living layer to be 2 and for
    // the bar to be less than full.
    ASSERT_GT(depth, 2);
    EXPECT_FLOAT_EQ(FillHeight(), Thickness()) << "an empty bar is as long as the bar is thick";

    ClearLayer(0);
    ClearLayer(1);
    EXPECT_EQ(Caption(), "Level 2");
    // The fill starts at the bar's thickness and the remaining length is shared out by progress.
    // With a depth of 10, two cleared layers would add 2 / 10 of Length() - Thickness().
    const float two = Thickness() + (Length() - Thickness()) * 2.0f / static_cast<float>(depth);
    EXPECT_NEAR(FillHeight(), two, 0.01f);
    // The caption rides on the end of the fill: its x stays fixed and its y drops by the height of
    // the fill.
    EXPECT_EQ(CaptionPosition(), glm::vec2(Bar().labelOffsetX, Bar().labelOffsetY - two));

    struct Case {
        int maximum, progress;
        const char* caption;
        float share;
    };
    // Caption and fill are clamped alike: 25 of 10 reads "Level 10" on a full bar and -3 reads
    // "Level 0" on an empty one. With a maximum of zero or less both stay at 0, even when the
    // progress is positive.
    const Case cases[] = {
        {10, -3, "Level 0", 0.0f},  {10, 4, "Level 4", 0.4f}, {10, 10, "Level 10", 1.0f},
        {10, 25, "Level 10", 1.0f}, {0, 0, "Level 0", 0.0f},  {0, 5, "Level 0", 0.0f},
        {-4, 2, "Level 0", 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.maximum << " / " << c.progress);
        Bar().SetMaxProgress(c.maximum);
        EXPECT_EQ(Caption(), "Level 0");
        Bar().SetProgress(c.progress);
        EXPECT_EQ(Caption(), c.caption);
        EXPECT_NEAR(FillHeight(), Thickness() + (Length() - Thickness()) * c.share, 0.01f);
    }
}

TEST_F(HeadsUpTest, ALanguageChangeReTranslatesTheLevelCaptionOnly) {
    StartHud();
    player().AddGold(40);
    // Set on the bar alone, while the map's first living layer is still 0. The caption must
    // therefore be translated from the progress the bar holds; taking it from the map again would
    // give 0.
    Bar().SetProgress(3);
    SettingsService::SetLanguage(Languages::German);
    EXPECT_EQ(Caption(), "Stufe 3");
    EXPECT_EQ(Gold(), "40");
    SettingsService::SetSoundsEnabled(false);  // other settings leave it be
    EXPECT_EQ(Caption(), "Stufe 3");
}

TEST_F(HeadsUpTest, TheSettingsButtonOpensItsDialogFromTheFirstFrame) {
    auto& dialogs = Delvik::Scene::BuildCanvas(world.scene(), "Dialogs", 10);
    auto& dialog = Delvik::Scene::BuildSettingsDialog(dialogs.sceneObject());
    perks = &Delvik::Scene::BuildPerksScreen(*canvas);
    hud = Delvik::Scene::BuildHud(*canvas, *perks, &dialog);
    world.Step();
    ASSERT_FALSE(dialog.sceneObject().activeInHierarchy());
    Click(*hud.settingsButton);
    EXPECT_TRUE(dialog.sceneObject().activeInHierarchy()) << "no level is needed";

    dialog.Close();
    // With its dialog gone, the button has to report the missing dialog in the log when clicked
    // and not use the null pointer.
    hud.settingsButton->settingsDialogController = nullptr;
    Click(*hud.settingsButton);
    EXPECT_TRUE(world.log().Contains("has no settings dialog to show"));
}

}  // namespace
