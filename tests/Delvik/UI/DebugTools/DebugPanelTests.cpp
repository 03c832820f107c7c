/*
 * Tests the debug panel, first its number parser on its own and then its buttons over a level.
 * Most panel tests start the services, add the level and the panel and wait until the level is
 * ready, then raise button events and look at service state, stored preferences and the log.
 * Balances change in memory and reach storage with the autosave, while the map and instrument
 * resets are stored at once. The last tests cover the frame counter and a level that is absent or
 * not ready yet.
 */
#include "Delvik/UI/DebugTools/Scripts/DebugPanelController.h"

#include "Delvik/Scene/Screens.h"
#include "Delvik/Systems/Managers/LevelFixture.h"
#include "Delvik/Systems/Services/InstrumentsService.h"
#include "Delvik/Systems/Services/MapService.h"
#include "Delvik/Systems/Services/PlayerService.h"
#include "Delvik/Systems/Services/PrefsService.h"
#include "Delvik/Systems/Services/SettingsService.h"
#include "engine/Core/Time.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/ImmediateGui.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace {

using Delvik::Systems::Services::PrefsService;
using Delvik::Systems::Services::SettingsService;
using Delvik::UI::DebugTools::Scripts::DebugPanelController;

// One text and the number it should give. An empty optional means the text must be refused, which
// keeps a refusal apart from a real 0.
struct ParseCase {
    const char* name;
    const char* text;
    std::optional<std::int32_t> expected;
};

// GoogleTest finds this function by its name and the argument's namespace and uses it to describe
// a failing case. Printing the text as a string keeps tabs and newlines readable.
void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << ::testing::PrintToString(std::string(c.text)) << " reads as "
        << (c.expected ? std::to_string(*c.expected) : "nothing");
}

class ParseBalanceTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseBalanceTest, ReadsASigned32BitDecimalWithSpaceAround) {
    EXPECT_EQ(DebugPanelController::ParseBalance(GetParam().text), GetParam().expected)
        << '"' << GetParam().text << '"';
}

// The limits are tested on both sides: 2147483647 is accepted and 2147483648, one more, is
// refused. The first field of each case becomes part of the test's name, so it must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseBalanceTest,
    testing::Values(ParseCase{"Plain", "42", 42}, ParseCase{"SpacesAround", "  -7 ", -7},
                    ParseCase{"ExplicitPlus", "+15", 15}, ParseCase{"TabAndNewline", "\t9\n", 9},
                    ParseCase{"Zero", "0", 0},
                    ParseCase{"Largest", "2147483647", std::numeric_limits<std::int32_t>::max()},
                    ParseCase{"Smallest", "-2147483648", std::numeric_limits<std::int32_t>::min()},
                    ParseCase{"AboveLargest", "2147483648", std::nullopt},
                    ParseCase{"BelowSmallest", "-2147483649", std::nullopt},
                    ParseCase{"Empty", "", std::nullopt}, ParseCase{"OnlySpaces", "   ", std::nullopt},
                    ParseCase{"LonePlus", "+", std::nullopt}, ParseCase{"LoneMinus", "-", std::nullopt},
                    ParseCase{"TrailingLetter", "12a", std::nullopt},
                    ParseCase{"InnerSpace", "1 2", std::nullopt}, ParseCase{"Fraction", "1.5", std::nullopt},
                    ParseCase{"TwoSigns", "+-3", std::nullopt}, ParseCase{"DoubleMinus", "--3", std::nullopt},
                    ParseCase{"Hexadecimal", "0x10", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// The game's debug panel over a level on the packaged data, its map handed to a recording renderer.
class DebugPanelTest : public Testing::LevelFixture {
protected:
    // Makes its own canvas and needs no level, so tests can use it with a ready level, an unready
    // one or none.
    DebugPanelController& AddPanel() {
        auto& canvas = world.scene().CreateObject("Canvas");
        canvas.AddComponent<Engine::Canvas>();
        return Delvik::Scene::BuildDebugPanel(canvas);
    }
    // A ready level with the panel bound at its first frame.
    DebugPanelController& PanelOverReadyLevel() {
        // The services are started before waiting, because the level becomes ready with their
        // help. Returning earlier would leave the buttons refusing to act.
        EXPECT_TRUE(StartServices());
        level = &AddLevel();
        auto& panel = AddPanel();
        EXPECT_TRUE(PumpUntil([&] { return level->IsInitialized(); }));
        return panel;
    }
    // Raises the click event directly, so these tests depend on neither pointer positions nor the
    // layout.
    static void Press(const Engine::Handle<Engine::Button>& button) { button->onClick.Raise(); }

    // Stays null in tests that run without a level.
    LevelManager* level = nullptr;
};

TEST_F(DebugPanelTest, TheToolsButtonOpensAndClosesThePanel) {
    auto& panel = PanelOverReadyLevel();
    EXPECT_FALSE(panel.container->activeSelf()) << "closed at first";
    Press(panel.toolsBtn);
    EXPECT_TRUE(panel.container->activeSelf());
    Press(panel.toolsBtn);
    EXPECT_FALSE(panel.container->activeSelf());
}

TEST_F(DebugPanelTest, SetGoldAndDiamondsFromTheTypedNumbersWithoutSaving) {
    auto& panel = PanelOverReadyLevel();
    auto& player = *level->PlayerService();
    int updates = 0;
    // The level outlives the test body, so the subscription must end before the counter it refers
    // to. Being declared after the counter, it is destroyed first.
    Engine::ScopedSubscription counted(player.OnStateUpdate, [&] { ++updates; });

    panel.goldInput->SetText("-250");
    Press(panel.setGold);
    panel.diamondInput->SetText(" +75 ");
    Press(panel.setDiamonds);
    EXPECT_EQ(player.PlayerState().gold, -250) << "a negative balance is accepted";
    EXPECT_EQ(player.PlayerState().diamonds, 75);
    EXPECT_EQ(updates, 2);
    // The buttons change the running state and announce it, one update each, but nothing is
    // written until an autosave.
    EXPECT_FALSE(PrefsService::GetString("player_state").has_value());
}

TEST_F(DebugPanelTest, ATextThatIsNoWholeNumberLeavesTheBalanceAndIsLogged) {
    auto& panel = PanelOverReadyLevel();
    auto& player = *level->PlayerService();
    // Balances other than zero make the check meaningful, since a refused text that was taken as 0
    // would show up as a change.
    player.SetGold(10);
    player.SetDiamonds(3);
    for (const char* text : {"", "99999999999", "12x"}) {
        // Cleared for each text, so the two warnings counted below belong to this text, one from
        // each button.
        world.log().Clear();
        panel.goldInput->SetText(text);
        panel.diamondInput->SetText(text);
        Press(panel.setGold);
        Press(panel.setDiamonds);
        EXPECT_EQ(player.PlayerState().gold, 10) << text;
        EXPECT_EQ(player.PlayerState().diamonds, 3) << text;
        EXPECT_EQ(world.log().CountContaining(Engine::LogLevel::Warning, "not a whole number"), 2) << text;
    }
}

TEST_F(DebugPanelTest, ResettingTheMapHandsTheNewMapToTheRendererAndSavesItAtOnce) {
    auto& panel = PanelOverReadyLevel();
    auto& map = *level->MapService();
    const auto before = map.CurrentState();
    const auto handed = mapRecorder->maps.size();
    // Nothing is stored before the reset, so the entry found at the end must come from the reset
    // itself and not from an earlier save.
    ASSERT_FALSE(PrefsService::GetString("map_state").has_value());

    Press(panel.resetMapState);
    EXPECT_NE(map.CurrentState(), before);
    // The renderer has already been given a map at the start, so the test counts from that number.
    // Exactly one more must arrive, and it must equal the service's current map.
    ASSERT_EQ(mapRecorder->maps.size(), handed + 1);
    EXPECT_EQ(mapRecorder->maps.back(), map.CurrentState());
    EXPECT_TRUE(PrefsService::GetString("map_state").has_value());
}

TEST_F(DebugPanelTest, ResettingTheInstrumentsPutsThemBackAtTheStartSavedAndAnnounced) {
    auto& panel = PanelOverReadyLevel();
    auto& instruments = *level->InstrumentsService();
    const auto shovel = instruments.FindInstrument("shovel");
    ASSERT_TRUE(shovel);
    // Upgrading first gives the reset something to undo. Without it the final checks would pass on
    // the untouched starting state.
    instruments.UpgradeInstrument(*shovel);
    ASSERT_TRUE(instruments.FindState(*shovel)->isAvailable);
    int updates = 0;
    // Subscribed after the upgrade, so the one update counted belongs to the reset.
    Engine::ScopedSubscription counted(instruments.OnStateUpdate, [&] { ++updates; });

    Press(panel.resetInstruments);
    EXPECT_EQ(updates, 1);
    EXPECT_FALSE(instruments.FindState(*shovel)->isAvailable);
    EXPECT_EQ(instruments.FindState(*shovel)->level, 0);
    EXPECT_TRUE(PrefsService::GetString("instruments_state").has_value());
}

TEST_F(DebugPanelTest, ClearingTheStorageReturnsTheSettingsToDefaultsAndTheNextAutosaveRestoresProgress) {
    auto& panel = PanelOverReadyLevel();
    SettingsService::SetMusicEnabled(false);
    SettingsService::SetLanguage(Delvik::UI::Settings::Scripts::Languages::German);
    level->PlayerService()->SetGold(500);
    PumpSeconds(21.0);  // one autosave pass
    ASSERT_TRUE(PrefsService::GetString("player_state").has_value());

    Press(panel.clearStorage);
    // The clearing may finish after the press returns, so the test keeps pumping until the entry
    // is gone.
    ASSERT_TRUE(PumpUntil([] { return !PrefsService::GetString("player_state").has_value(); }));
    EXPECT_TRUE(SettingsService::IsMusicEnabled());
    EXPECT_FALSE(PrefsService::GetString("Language").has_value());
    EXPECT_EQ(level->PlayerService()->PlayerState().gold, 500) << "the running level keeps its state";

    // Clearing empties the storage but not the running level, whose 500 gold is written again by
    // the next autosave. Anyone who wants a truly fresh start has to restart the level as well.
    PumpSeconds(21.0);
    // The default used when nothing is stored has to differ from 500, so this value proves that
    // the entry was written again.
    EXPECT_EQ(
        PrefsService::GetSerializable<Delvik::Systems::Data::Models::PlayerState>("player_state", {}).gold,
        500);
}

TEST_F(DebugPanelTest, TheFrameRateCountsWholeSecondsOfUnscaledTimeAlsoWhilePaused) {
    auto& panel = AddPanel();  // no level: the counter does not need one
    // Three frames of 0.25 s make 0.75 s, so no second is complete yet. The fourth frame reaches 1
    // s and the count becomes 4.
    world.Step(3, 0.25f);
    EXPECT_EQ(panel.FrameRate(), 0) << "0 during the first second";
    world.Step(1, 0.25f);
    EXPECT_EQ(panel.FrameRate(), 4);

    // With the time scale at 0 the scaled time stands still. The count still reaches 8, because
    // eight frames of 0.125 s fill a second of unscaled time. These frame lengths are exact in
    // binary, so the sums hit the second without rounding.
    Engine::Time::SetTimeScale(0.0f);
    world.Step(8, 0.125f);
    EXPECT_EQ(panel.FrameRate(), 8);

    // Frames of 5/16 s: the first second ends at the 4th frame with 1/4 s over, so the next ends at
    // the 3rd frame after it. Starting each second afresh would count 4 again.
    world.Step(4, 0.3125f);
    EXPECT_EQ(panel.FrameRate(), 4);
    // The 0.25 s carried over and three frames of 0.3125 s make 1.1875 s, which passes the second
    // after three frames.
    world.Step(3, 0.3125f);
    EXPECT_EQ(panel.FrameRate(), 3);
    // The label the frame drew shows the count.
    EXPECT_THAT(Engine::ImmediateGui::queuedTexts(), testing::ElementsAre("FPS: 3"));
}

TEST_F(DebugPanelTest, WithoutALevelTheFailureIsLoggedAndOnlyThePanelToggleAndClearingWork) {
    auto& panel = AddPanel();
    world.Step();
    EXPECT_TRUE(world.log().Contains("No LevelManager found on scene"));

    Press(panel.toolsBtn);
    EXPECT_TRUE(panel.container->activeSelf());
    // Binding the panel has already logged the same message. Clearing it leaves the three errors
    // below to the three buttons that need a level.
    world.log().Clear();
    panel.goldInput->SetText("5");
    Press(panel.setGold);
    Press(panel.resetMapState);
    Press(panel.resetInstruments);
    EXPECT_EQ(world.log().CountContaining(Engine::LogLevel::Error, "No LevelManager found on scene"), 3);

    // Stores an entry so that there is something to clear, which shows that this button works
    // without a level.
    PrefsService::SetString("Language", "French");
    Press(panel.clearStorage);
    EXPECT_TRUE(PumpUntil([] { return !PrefsService::GetString("Language").has_value(); }));
}

TEST_F(DebugPanelTest, BeforeTheLevelIsReadyTheServiceButtonsAreRefusedWithALog) {
    level = &AddLevel();
    auto& panel = AddPanel();
    // The panel gets its first frames while the services have not been started, so it has found
    // the level but the level cannot be ready.
    world.Step(2);
    ASSERT_FALSE(level->IsInitialized());
    panel.goldInput->SetText("5");
    Press(panel.setGold);
    Press(panel.resetMapState);
    Press(panel.resetInstruments);
    EXPECT_EQ(world.log().CountContaining(Engine::LogLevel::Warning, "not ready"), 3);
    EXPECT_FALSE(PrefsService::GetString("map_state").has_value());

    ASSERT_TRUE(StartServices());
    ASSERT_TRUE(PumpUntil([&] { return level->IsInitialized(); }));
    // The same panel works once the level is ready, with no need to bind it again. The typed 5 is
    // still in the field from the refused attempt.
    Press(panel.setGold);
    EXPECT_EQ(level->PlayerService()->PlayerState().gold, 5);
}

}  // namespace
