/*
 * Checks how the tutorial's three hints are armed, launched and taken down. The controller arms
 * the hints not yet recorded as shown; a hint launches when its condition holds and its target can
 * be seen, moves the shared pointer there, records its id and starts a pulse that ends two seconds
 * of game time later. Attacking a block launches as soon as the level is up, while the two upgrade
 * hints react to changes of the player's or instruments' state. Saved progress must be written
 * before ReadyLevel loads it, and balance changes meant to launch a hint must follow
 * ArmedController.
 */
#include "Delvik/UI/Tutorial/Scripts/TutorialController.h"

#include "Delvik/Systems/Managers/LevelFixture.h"
#include "Delvik/Systems/Services/InstrumentsService.h"
#include "Delvik/Systems/Services/MapService.h"
#include "Delvik/Systems/Services/PlayerService.h"
#include "Delvik/Systems/Services/PrefsService.h"
#include "engine/Core/Time.h"
#include "engine/Render/Camera.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/RectTransform.h"

#include "engine/UI/Graphic.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Delvik::Systems::Data::Models::PlayerState;
using Delvik::Systems::Services::PrefsService;
using Delvik::UI::Tutorial::Scripts::TutorialController;
using testing::ElementsAre;

// The ids recorded in the saved player state once a hint has been shown. Tests also store them
// beforehand to keep a hint from being armed.
constexpr const char* AttackBlock = "attack_block";
constexpr const char* UpgradeInstrument = "upgrade_instrument";
constexpr const char* UpgradePerk = "upgrade_perk";

// A level on the packaged data (only the pickaxe is available at first: its next level costs 15 gold,
// its perks 2 diamonds), a camera looking down on the top layers, a canvas with the pointer and the two
// heads-up buttons the hints point at.
class TutorialTest : public Testing::LevelFixture {
protected:
    TutorialTest() {
        auto& cameraObject = world.scene().CreateObject("Main Camera");
        camera = cameraObject.AddComponent<Engine::Camera>();
        camera->orthographicSize = 12.0f;
        cameraObject.transform().SetPosition({5.0f, 20.0f, 5.0f});
        // The view points straight down, so the usual y axis cannot serve as the up direction: it
        // would be parallel to the view and leave the roll undefined. The z axis takes its place.
        cameraObject.transform().SetRotation(Engine::LookRotation({0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}));

        auto& canvas = world.scene().CreateObject("Canvas");
        canvas.AddComponent<Engine::Canvas>();
        pointer = &Engine::CreateUIObject("Pointer", canvas);
        // Hidden from the start, so a visible pointer later proves that a hint launched.
        pointer->sceneObject().SetActive(false);
        upgradeButton = &Engine::CreateUIObject("UpgradeButton_pickaxe", canvas);
        // The two buttons stand at different places, so the pointer's position tells which hint it
        // is showing.
        upgradeButton->SetAnchoredPosition({-100.0f, -300.0f});
        perksButton = &Engine::CreateUIObject("PerkUpgradesButton", canvas);
        perksButton->SetAnchoredPosition({150.0f, -400.0f});
    }

    // Saved progress with these hints already shown.
    void Completed(std::vector<std::string> ids) {
        // Replaces the whole stored player state, so gold and diamonds go back to their defaults.
        // Tests that need a balance at the start store their own state instead. It must run before
        // ReadyLevel.
        PlayerState state;
        state.completedTutorials = std::move(ids);
        PrefsService::SetSerializable("player_state", state);
    }

    // Uses EXPECT and not ASSERT because a fatal assertion cannot be used in a function that
    // returns a value.
    LevelManager& ReadyLevel() {
        EXPECT_TRUE(StartServices());
        auto& level = AddLevel();
        EXPECT_TRUE(PumpUntil([&] { return level.IsInitialized(); }));
        return level;
    }
    TutorialController& AddController() {
        auto* c = world.scene().CreateObject("Tutorial").AddComponent<TutorialController>();
        // Handed over before the first frame is stepped, so the controller has its pointer when
        // the hints are armed.
        c->pointer = pointer;
        return *c;
    }
    // The level up, then the controller's first frame and its arming frame.
    TutorialController& ArmedController() {
        auto& c = AddController();
        world.Step(2);
        return c;
    }

    bool PointerShown() const { return pointer->sceneObject().activeSelf(); }
    glm::vec2 PointerAt() const { return pointer->position(); }
    // The list in memory, in the order in which the hints were launched; storage may still lag
    // behind it.
    const std::vector<std::string>& CompletedIds(LevelManager& level) const {
        return level.PlayerService()->PlayerState().completedTutorials;
    }

    // These point into scene objects, which own them; the fixture keeps them to move things and
    // read positions.
    Engine::Camera* camera = nullptr;
    Engine::RectTransform* pointer = nullptr;
    Engine::RectTransform* upgradeButton = nullptr;
    Engine::RectTransform* perksButton = nullptr;
};

TEST_F(TutorialTest, AFreshInstallationPointsAtTheFirstLivingBlockAsSoonAsTheLevelIsUp) {
    // Level and controller are added before the services start, the reverse of ReadyLevel, so that
    // the controller has to wait for the level.
    auto& level = AddLevel();
    auto& controller = AddController();
    world.Step(3);
    EXPECT_FALSE(PointerShown()) << "no hint before the level is initialised";

    ASSERT_TRUE(StartServices());
    ASSERT_TRUE(PumpUntil([&] { return level.IsInitialized(); }));
    world.Step();
    ASSERT_TRUE(PointerShown());
    const auto map = level.MapService();
    const int layer = map->GetFirstAliveLayer(false);
    const auto first = map->GetAliveBlocks(layer).front();
    // A block's map cell gives world x and z, and its layer goes down along y: cell (3, 4) in
    // layer 2 stands at (3, -2, 4).
    const auto expected = camera->WorldToScreenPoint(
        {static_cast<float>(first.x), static_cast<float>(-layer), static_cast<float>(first.y)});
    EXPECT_NEAR(PointerAt().x, expected.x, 0.01f);
    EXPECT_NEAR(PointerAt().y, expected.y, 0.01f);
    EXPECT_THAT(CompletedIds(level), ElementsAre(AttackBlock));
    EXPECT_TRUE(controller.IsPulsing());

    // Completing is in memory only: the record reaches storage with the next save.
    EXPECT_FALSE(PrefsService::GetString("player_state").has_value());
}

TEST_F(TutorialTest, PulseGrowsAndShrinksUntilTheHideTwoSecondsOfGameTimeLater) {
    ReadyLevel();
    auto& controller = ArmedController();
    ASSERT_TRUE(PointerShown());

    float largest = 1.0f;
    // A frame is 1/60 s, so 100 frames stay short of the two seconds and the pointer must be up in
    // each of them.
    for (int i = 0; i < 100; ++i) {  // 1.67 s
        world.Step();
        largest = std::max(largest, pointer->localScale().x);
        ASSERT_TRUE(PointerShown());
    }
    // The tolerance allows for the peak of the pulse falling between two frames.
    EXPECT_NEAR(largest, TutorialController::PulseScale, 0.02f);
    // Brings the total to about 2.07 s, just past the hide.
    world.StepSeconds(0.4);
    EXPECT_FALSE(PointerShown());
    EXPECT_FALSE(controller.IsPulsing());
    EXPECT_FLOAT_EQ(pointer->localScale().x, 1.0f) << "the killed pulse puts the scale back";
}

TEST_F(TutorialTest, WhileTheGameIsPausedThePointerStaysUp) {
    ReadyLevel();
    ArmedController();
    ASSERT_TRUE(PointerShown());
    Engine::Time::SetTimeScale(0.0f);
    // Ten seconds pass for the world but none for the game, so the hide timer must not advance.
    world.StepSeconds(10.0);
    EXPECT_TRUE(PointerShown());
    Engine::Time::SetTimeScale(1.0f);
    // The full two seconds are still to run once time moves again.
    world.StepSeconds(2.1);
    EXPECT_FALSE(PointerShown());
}

TEST_F(TutorialTest, AReturningPlayerWithEveryHintShownGetsNoneAndNothingIsSubscribed) {
    Completed({AttackBlock, UpgradeInstrument, UpgradePerk});
    auto& level = ReadyLevel();
    // Counted after the level is ready and before the controller exists, so a difference could
    // only come from the controller.
    const auto playerHandlers = level.PlayerService()->OnStateUpdate.HandlerCount();
    const auto instrumentHandlers = level.InstrumentsService()->OnStateUpdate.HandlerCount();
    ArmedController();

    EXPECT_EQ(level.PlayerService()->OnStateUpdate.HandlerCount(), playerHandlers);
    EXPECT_EQ(level.InstrumentsService()->OnStateUpdate.HandlerCount(), instrumentHandlers);
    // The steps are shared through the class and not owned by one controller, so they are checked
    // directly for leftover handlers.
    for (const auto& [id, step] : TutorialController::Steps())
        EXPECT_EQ(step->OnLaunchRequested.HandlerCount(), 0u) << id;
    // Balances that would launch both upgrade hints if they were armed.
    level.PlayerService()->SetGold(100000);
    level.PlayerService()->SetDiamonds(100000);
    EXPECT_FALSE(PointerShown());
}

TEST_F(TutorialTest, AnUpgradeAffordableAtStartWaitsForTheNextStateChange) {
    PlayerState state;
    // Exactly the price of the next pickaxe level, so the hint's condition already holds when it
    // is armed.
    state.gold = 15;
    state.completedTutorials = {AttackBlock};
    PrefsService::SetSerializable("player_state", state);
    auto& level = ReadyLevel();
    ArmedController();
    EXPECT_FALSE(PointerShown());

    // The extra coin is not needed for the price; it just raises the update at which the condition
    // is looked at.
    level.PlayerService()->AddGold(1);
    ASSERT_TRUE(PointerShown());
    EXPECT_NEAR(PointerAt().x, upgradeButton->position().x, 0.01f);
    EXPECT_NEAR(PointerAt().y, upgradeButton->position().y, 0.01f);
    EXPECT_THAT(CompletedIds(level), ElementsAre(AttackBlock, UpgradeInstrument));
}

TEST_F(TutorialTest, AnUpgradeShortOfGoldOrAtTheTopLevelDoesNotLaunch) {
    // The perk hint is marked as shown too, so only the instrument hint could bring up the
    // pointer.
    Completed({AttackBlock, UpgradePerk});
    auto& level = ReadyLevel();
    ArmedController();
    level.PlayerService()->SetGold(14);
    EXPECT_FALSE(PointerShown());

    // At the top level the pickaxe has nothing to buy, and the others are not available yet.
    auto& instruments = *level.InstrumentsService();
    const auto pickaxe = instruments.FindInstrument("pickaxe");
    ASSERT_TRUE(pickaxe);
    // Starts at 1 because the list includes the starting level: four entries take three upgrades
    // to reach the top.
    for (std::size_t i = 1; i < pickaxe->levels.size(); ++i) instruments.UpgradeInstrument(*pickaxe);
    // Close to the largest 32-bit int, 2,147,483,647, so that no lack of gold can explain the
    // missing hint.
    level.PlayerService()->SetGold(2'000'000'000);
    EXPECT_FALSE(PointerShown());
    EXPECT_THAT(CompletedIds(level), ElementsAre(AttackBlock, UpgradePerk));
}

TEST_F(TutorialTest, DiamondsForAPerkAloneLaunchThePerkHintAtThePerksButton) {
    Completed({AttackBlock});
    auto& level = ReadyLevel();
    ArmedController();
    const auto pickaxe = level.InstrumentsService()->FindInstrument("pickaxe");
    ASSERT_TRUE(pickaxe);
    const int price = pickaxe->perks.at(0).levels.at(1).upgradeCost;  // as cheap as any first perk level
    // One diamond short first, then the exact price: the hint launches at the boundary and not
    // before.
    level.PlayerService()->SetDiamonds(price - 1);
    EXPECT_FALSE(PointerShown());
    level.PlayerService()->SetDiamonds(price);
    ASSERT_TRUE(PointerShown());
    EXPECT_NEAR(PointerAt().x, perksButton->position().x, 0.01f);
    // The instrument hint is still pending, so the hints do not have to be shown in a fixed order.
    EXPECT_THAT(CompletedIds(level), ElementsAre(AttackBlock, UpgradePerk));
}

TEST_F(TutorialTest, OneChangeThatAffordsBothLaunchesTheInstrumentHintFirst) {
    PlayerState state;
    state.diamonds = 2;
    state.gold = 15;
    state.completedTutorials = {AttackBlock};
    PrefsService::SetSerializable("player_state", state);
    auto& level = ReadyLevel();
    ArmedController();
    EXPECT_FALSE(PointerShown());

    // One update launches both hints in turn. Each moves the same pointer, so it ends up at the
    // perks button although the instrument hint went first.
    level.PlayerService()->AddGold(5);
    ASSERT_TRUE(PointerShown());
    EXPECT_THAT(CompletedIds(level), ElementsAre(AttackBlock, UpgradeInstrument, UpgradePerk));
    EXPECT_NEAR(PointerAt().x, perksButton->position().x, 0.01f);
    EXPECT_NEAR(PointerAt().y, perksButton->position().y, 0.01f);
    // 1.9 s is inside the two seconds and 2.1 s is past them, so the pair shares one showing of
    // normal length.
    world.StepSeconds(1.9);
    EXPECT_TRUE(PointerShown());
    world.StepSeconds(0.2);
    EXPECT_FALSE(PointerShown());

    // Launched steps stop watching: nothing fires again.
    level.PlayerService()->AddGold(5000);
    EXPECT_FALSE(PointerShown());
}

TEST_F(TutorialTest, ASecondLaunchOneSecondLaterKeepsThePointerUpUntilTwoSecondsAfterIt) {
    auto& level = ReadyLevel();
    ArmedController();  // attack_block at t = 0
    world.StepSeconds(1.0);
    level.PlayerService()->SetGold(15);  // upgrade_instrument at t = 1
    EXPECT_NEAR(PointerAt().x, upgradeButton->position().x, 0.01f);
    // This is t = 2.5, past the first hide at t = 2 but before the second launch's at t = 3. The
    // next 0.6 s lead to t = 3.1.
    world.StepSeconds(1.5);
    EXPECT_TRUE(PointerShown()) << "the first launch's hide was cancelled";
    world.StepSeconds(0.6);
    EXPECT_FALSE(PointerShown());
}

TEST_F(TutorialTest, AButtonThatIsNotOnScreenIsWaitedForAndTheHintFiresWhenItShows) {
    Completed({AttackBlock});
    auto& level = ReadyLevel();
    ArmedController();
    upgradeButton->sceneObject().SetActive(false);  // the instruments bar is slid away

    level.PlayerService()->SetGold(20);
    // Half a second of frames with the gold in hand, so the wait has to last and not just skip one
    // frame.
    world.Step(30);
    EXPECT_FALSE(PointerShown());
    EXPECT_THAT(CompletedIds(level), ElementsAre(AttackBlock)) << "a hint that was not seen stays pending";

    upgradeButton->sceneObject().SetActive(true);
    // No state changes here: the waiting hint notices by itself, within frames, that the button is
    // back.
    world.Step(2);
    EXPECT_TRUE(PointerShown());
    EXPECT_THAT(CompletedIds(level), ElementsAre(AttackBlock, UpgradeInstrument));
}

// A hint whose button lies under a screen (the perk screen, opened over the heads-up display) waits, as
// one whose button is off screen does, instead of firing unseen and being used up.
TEST_F(TutorialTest, AButtonUnderAnOpenScreenIsWaitedFor) {
    Completed({AttackBlock});
    auto& level = ReadyLevel();
    ArmedController();
    auto& canvas = *perksButton->sceneObject().parent();
    // Created after the buttons on the same canvas, so it lies over them.
    auto& cover = Engine::CreateUIObject("Screen", canvas);
    // Large enough to cover the perks button at (150, -400).
    cover.SetSizeDelta({2000.0f, 3000.0f});
    cover.sceneObject().AddComponent<Engine::Image>();

    level.PlayerService()->SetDiamonds(2);
    world.Step(30);
    EXPECT_FALSE(PointerShown());
    EXPECT_THAT(CompletedIds(level), ElementsAre(AttackBlock));

    cover.sceneObject().SetActive(false);
    world.Step(2);
    ASSERT_TRUE(PointerShown());
    EXPECT_NEAR(PointerAt().x, perksButton->position().x, 0.01f);
    EXPECT_THAT(CompletedIds(level), ElementsAre(AttackBlock, UpgradePerk));
}

TEST_F(TutorialTest, AWaitForAButtonEndsWhenTheUpgradeIsNoLongerAffordable) {
    Completed({AttackBlock});
    auto& level = ReadyLevel();
    ArmedController();
    upgradeButton->sceneObject().SetActive(false);
    level.PlayerService()->SetGold(20);
    world.Step(2);
    // Takes the gold away while the hint is waiting; the wait must end here and not at the moment
    // the button returns.
    level.PlayerService()->SetGold(0);
    world.Step(2);
    upgradeButton->sceneObject().SetActive(true);
    world.Step(5);
    EXPECT_FALSE(PointerShown()) << "pointing at a button the player cannot use";

    // The abandoned wait did not use the hint up: it launches again, and at once, when the price
    // of 15 is covered.
    level.PlayerService()->SetGold(15);
    EXPECT_TRUE(PointerShown());
}

TEST_F(TutorialTest, ABlockOffScreenIsWaitedForAndTheOtherHintsAreStillArmed) {
    auto& level = ReadyLevel();
    // Moved before the hints are armed, so the block is out of view from the first attempt.
    camera->transform().SetPosition({500.0f, 20.0f, 500.0f});
    ArmedController();
    world.Step(10);
    EXPECT_FALSE(PointerShown());
    EXPECT_TRUE(CompletedIds(level).empty());

    // The block hint is still waiting, yet this one launches, so a wait does not hold up the
    // others.
    level.PlayerService()->SetGold(15);
    EXPECT_THAT(CompletedIds(level), ElementsAre(UpgradeInstrument));

    camera->transform().SetPosition({5.0f, 20.0f, 5.0f});
    world.Step(2);
    // The ids follow the order of launching, so the block hint that waited is recorded last.
    EXPECT_THAT(CompletedIds(level), ElementsAre(UpgradeInstrument, AttackBlock));
}

TEST_F(TutorialTest, WithoutALevelTheArmingFailsAndNoHintIsArmed) {
    // No services and no level are set up, so the arming has nothing to attach to.
    AddController();
    world.Step(3);
    EXPECT_TRUE(world.log().Contains("No LevelManager found on scene"));
    for (const auto& [id, step] : TutorialController::Steps())
        EXPECT_EQ(step->OnLaunchRequested.HandlerCount(), 0u) << id;
    EXPECT_FALSE(PointerShown());
}

TEST_F(TutorialTest, AControllerThatGoesTakesItsStepsBackSoALaterOneArmsThemAfresh) {
    Completed({AttackBlock});
    auto& level = ReadyLevel();
    auto& first = ArmedController();
    Engine::Destroy(first.sceneObject());
    world.Step();
    // The steps outlive the controller, so a handler left on them would still point to the
    // destroyed one and the next controller would add a second.
    for (const auto& [id, step] : TutorialController::Steps())
        EXPECT_EQ(step->OnLaunchRequested.HandlerCount(), 0u) << id;
    level.PlayerService()->SetGold(15);
    EXPECT_FALSE(PointerShown());

    ArmedController();
    // The balance changes once more after the new arming, because having enough gold at the start
    // does not launch a hint by itself.
    level.PlayerService()->SetGold(16);
    EXPECT_TRUE(PointerShown());
    EXPECT_THAT(CompletedIds(level), ElementsAre(AttackBlock, UpgradeInstrument));
}

}  // namespace
