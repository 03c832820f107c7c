/*
 * Tests the banner that offers a booster for a limited time: showing it starts an entrance
 * animation and a countdown bar, a tap hands the booster over, and running out hides it without
 * handing over anything. The fixture builds the banner, reaches its animator and bar, and records
 * what the collect event delivers. Countdown, entrance and chest wiggle all run on game time, so
 * the tests step the world to chosen moments and read widths, positions and angles there.
 */
#include "Delvik/UI/WidgetsFixture.h"

#include "Delvik/Systems/Managers/GameManager.h"
#include "Delvik/UI/HUD/Scripts/BoosterTimerAnimator.h"
#include "Delvik/UI/HUD/Scripts/ProgressController.h"

#include "engine/Core/Time.h"

#include <gmock/gmock.h>

using namespace Delvik::UI::HUD::Scripts;
using Delvik::Systems::Data::Models::Booster;
using ::testing::ElementsAre;

namespace {

class BannerTest : public Testing::WidgetsTest {
protected:
    BannerTest() {
        MakeAudio();
        banner = &Delvik::Scene::BuildBoosterBanner(canvas->sceneObject(), -200);
        animator = banner->sceneObject().GetComponent<BoosterTimerAnimator>();
        bar = banner->countdownProgress.Get();
        fill = bar->progressBar->GetComponent<Engine::RectTransform>();
        // The banner's state and the sounds played are captured inside the callback, because only
        // there can a test tell what came before the event. Read after the click, they would look
        // the same whichever order was used.
        banner->OnCollect.Subscribe([this](const Booster& b) {
            collected.push_back(b.id);
            hiddenWhenCollected = !banner->sceneObject().activeSelf();
            playedBeforeCollect = Played();
        });
        world.Step();  // its first frame hides it
    }
    static Booster Gold() { return {"gold", "gold", "key_booster_gold", "", 2.0f}; }
    static Booster Speed() {
        return {"click_power", "click_power", "key_booster_click_power", "pickaxe", 2.0f};
    }
    float Width() const { return fill->rect().width; }
    // An empty bar is not zero wide: its fill stays as wide as the bar is high. Shares are
    // therefore measured between Empty() and Full(), so half way is Empty() + (Full() - Empty()) *
    // 0.5.
    float Empty() const { return bar->sceneObject().GetComponent<Engine::RectTransform>()->rect().height; }
    float Full() const { return bar->sceneObject().GetComponent<Engine::RectTransform>()->rect().width; }

    BoosterTimerController* banner = nullptr;
    BoosterTimerAnimator* animator = nullptr;
    ProgressController* bar = nullptr;
    Engine::RectTransform* fill = nullptr;
    std::vector<std::string> collected;
    bool hiddenWhenCollected = false;
    std::vector<std::string> playedBeforeCollect;
};

TEST_F(BannerTest, ItIsHiddenUntilShownAndATapHandsBackTheLatestBoosterOnceAfterHiding) {
    EXPECT_FALSE(banner->sceneObject().activeSelf());
    banner->Show(Gold(), 60'000);
    // Shown again before the tap, so only the second booster may be handed over and the first is
    // dropped.
    banner->Show(Speed(), 60'000);
    world.StepSeconds(2.0);  // the entrance is over
    Click(CentreOf(*banner->sceneObject().FindChild("Chest")->GetComponent<Engine::RectTransform>()));
    EXPECT_THAT(collected, ElementsAre("click_power"));
    EXPECT_TRUE(hiddenWhenCollected);
    EXPECT_THAT(playedBeforeCollect, ElementsAre(SfxName(SfxKey::UiClick)));
    EXPECT_FALSE(banner->IsCounting());
    // Runs past the 60 s countdown. A countdown that survived the tap could act again here, and
    // the count of one shows that it does not.
    world.StepSeconds(61.0);
    EXPECT_EQ(collected.size(), 1u);
}

TEST_F(BannerTest, LeftAloneItHidesAfterItsDurationOfGameTimeAndRaisesNothing) {
    banner->Show(Gold(), 2'000);
    EXPECT_TRUE(banner->sceneObject().activeSelf());
    EXPECT_LT(Width(), Full());  // full less one frame
    EXPECT_GT(Width(), Full() - 2.0f);
    world.StepSeconds(1.0);
    EXPECT_NEAR(Width(), Empty() + (Full() - Empty()) * 0.5f, 3.0f);
    // Now 1.9 s of the 2 s are gone and the banner must still be up; the next 0.2 s carries it to
    // 2.1 s and over the end.
    world.StepSeconds(0.9);
    EXPECT_TRUE(banner->sceneObject().activeSelf());
    world.StepSeconds(0.2);
    EXPECT_FALSE(banner->sceneObject().activeSelf());
    EXPECT_TRUE(collected.empty());
}

TEST_F(BannerTest, ASecondShowRestartsTheOneCountdownFromFull) {
    banner->Show(Gold(), 2'000);
    world.StepSeconds(1.5);
    banner->Show(Speed(), 2'000);
    EXPECT_GT(Width(), Full() - 2.0f);
    // This is 3.3 s after the first show, well past that one's end at 2 s, but only 1.8 s after
    // the second. The last 0.3 s reaches 2.1 s of the second countdown.
    world.StepSeconds(1.8);
    EXPECT_TRUE(banner->sceneObject().activeSelf()) << "the first countdown hid it";
    world.StepSeconds(0.3);
    EXPECT_FALSE(banner->sceneObject().activeSelf());
}

TEST_F(BannerTest, APausedGameHoldsTheBarAndTheWiggle) {
    auto& game = *world.scene().CreateObject("Game").AddComponent<Delvik::Systems::Managers::GameManager>();
    banner->Show(Gold(), 30'000);
    world.StepSeconds(4.2);  // the entrance, then into the first tip
    auto& chest = *animator->chestContainer;
    game.PauseGame(true);
    const float width = Width();
    const float angle = chest.localRotationZ();
    world.StepSeconds(3.0);
    // Exact equality is meant: while paused, neither the bar nor the chest may move by even one
    // frame's worth.
    EXPECT_EQ(Width(), width);
    EXPECT_EQ(chest.localRotationZ(), angle);
    EXPECT_TRUE(banner->sceneObject().activeSelf());
    game.ResumeGame();
    world.StepSeconds(1.0);
    EXPECT_LT(Width(), width);
}

TEST_F(BannerTest, TheEntranceSlidesInGrowsAndThenTheChestTipsEveryFewSeconds) {
    banner->Show(Gold(), 60'000);
    auto* rect = banner->sceneObject().GetComponent<Engine::RectTransform>();
    EXPECT_EQ(rect->anchoredPosition(), animator->startPosition);
    EXPECT_EQ(animator->container->sizeDelta().y, animator->containerStartHeight);
    world.StepSeconds(1.95);
    EXPECT_NEAR(rect->anchoredPosition().x, animator->targetPosition.x, 1e-3f);
    EXPECT_FLOAT_EQ(animator->container->sizeDelta().y, animator->containerEndHeight);
    EXPECT_NEAR(animator->chestContainer->localScale().x, 1.0f, 1e-3f);
    // The wiggle: rest 2 s, tip to 10 degrees and back within 0.4 s, rest 4 s, tip again.
    auto& chest = *animator->chestContainer;
    // Steps frame by frame and keeps the lowest and highest angle, since a tip that rises and
    // returns within the window would be missed by looking only at its end. The start values lie
    // far outside any real angle, so the first frame replaces both.
    const auto extremes = [&](double seconds) {
        float lo = 1e9f, hi = -1e9f;
        const double end = Engine::Time::timeAsDouble() + seconds;
        while (Engine::Time::timeAsDouble() < end) {
            world.Step();
            lo = std::min(lo, chest.localRotationZ());
            hi = std::max(hi, chest.localRotationZ());
        }
        return std::pair{lo, hi};
    };
    // The windows follow on from the 1.95 s above: still resting up to 3.85 s, the first tip up to
    // 4.3 s, resting again up to 8.0 s, and the second tip by 8.6 s. Changing one of them shifts
    // all the later ones.
    EXPECT_NEAR(extremes(1.9).second, 0.0f, 0.01f);
    EXPECT_NEAR(extremes(0.45).second, 10.0f, 0.5f);
    const auto rest = extremes(3.7);
    EXPECT_NEAR(rest.first, 0.0f, 0.01f);
    EXPECT_NEAR(rest.second, 0.0f, 0.01f);
    EXPECT_NEAR(extremes(0.6).second, 10.0f, 0.5f);
}

TEST_F(BannerTest, HiddenMidTipItComesBackUpright) {
    // The duration is picked so that the countdown ends at 4.1 s, during the first tip, which
    // starts about 4 s after the show. Hiding then cuts the tip short with the chest at an angle,
    // and the next show has to set it upright.
    banner->Show(Gold(), 4'100);
    world.StepSeconds(4.05);  // the chest is tipping
    ASSERT_GT(std::abs(animator->chestContainer->localRotationZ()), 0.5f);
    world.StepSeconds(0.2);
    ASSERT_FALSE(banner->sceneObject().activeSelf());
    banner->Show(Gold(), 60'000);
    EXPECT_FLOAT_EQ(animator->chestContainer->localRotationZ(), 0.0f);
}

TEST_F(BannerTest, TheBarClampsItsProgressAndAZeroMaximumDrawsItEmpty) {
    // The bar is driven directly here, without Show, so no countdown changes its width between the
    // steps.
    banner->sceneObject().SetActive(true);
    struct Case {
        int max, progress;
        float share;  // of the way from empty to full
    };
    // Progress is held between 0 and the maximum: -5 of 100 draws empty and 250 of 100 draws full.
    // A maximum of zero or less draws empty whatever the progress, so no share is worked out by
    // dividing by it.
    for (const Case c : {Case{100, 50, 0.5f}, Case{100, -5, 0.0f}, Case{100, 250, 1.0f}, Case{0, 0, 0.0f},
                         Case{0, 10, 0.0f}, Case{-10, 5, 0.0f}}) {
        SCOPED_TRACE(::testing::Message() << c.progress << " of " << c.max);
        bar->SetMaxProgress(c.max);
        // Setting the maximum also empties the bar, which shows best in the case after 250 of 100,
        // where the bar was full. Progress must therefore be set after the maximum.
        EXPECT_FLOAT_EQ(Width(), Empty());
        bar->SetProgress(c.progress);
        EXPECT_FLOAT_EQ(Width(), Empty() + (Full() - Empty()) * c.share);
    }
}

TEST_F(BannerTest, AZeroDurationHidesAtOnceWithAnEmptyBarAndRaisesNothing) {
    banner->Show(Gold(), 0);
    world.Step();
    EXPECT_FALSE(banner->sceneObject().activeSelf());
    EXPECT_FLOAT_EQ(Width(), Empty());
    EXPECT_TRUE(collected.empty());
}

}  // namespace
