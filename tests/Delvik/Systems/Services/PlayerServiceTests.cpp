// The player's balances and flags: what each change raises and when, the saturation at the 32-bit
// limits, and "player_state" through storage, damaged texts included.
#include "Delvik/Systems/Services/AutoSaveService.h"
#include "Delvik/Systems/Services/PlayerService.h"
#include "Delvik/Systems/Services/PrefsService.h"
#include "Delvik/Systems/Services/ServicesFixture.h"
#include "Porthex/Modules/Storage/XStorage.h"
#include "engine/Core/Prefs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {
using namespace Delvik::Systems;
using Porthex::Modules::Storage::XStorage;
using Services::PlayerService;
using Services::PrefsService;
using testing::ElementsAre;
using testing::IsEmpty;

class PlayerServiceTest : public Testing::ServicesFixture {
protected:
    // Every event as "name(argument)@gold/diamonds", the balances read inside the handler.
    void Record(PlayerService& player) {
        // Holds the player by reference, so the player must outlive its subscriptions. Reading the
        // balances when the event fires, not afterwards, is what shows that the change was stored
        // before it was announced.
        auto balances = [&player] {
            return "@" + std::to_string(player.PlayerState().gold) + "/" +
                   std::to_string(player.PlayerState().diamonds);
        };
        player.OnStateUpdate.Subscribe([this, balances] { events.push_back("update" + balances()); });
        player.OnAddGold.Subscribe(
            [this, balances](int v) { events.push_back("gold(" + std::to_string(v) + ")" + balances()); });
        player.OnAddDiamonds.Subscribe([this, balances](int v) {
            events.push_back("diamonds(" + std::to_string(v) + ")" + balances());
        });
    }

    // Shared by all players of a test, so tests that loop over cases clear it between them.
    std::vector<std::string> events;
};

// One change applied to a player with 10 gold and 20 diamonds, with the final balances and the
// exact events in order.
struct BalanceCase {
    const char* name;
    std::function<void(PlayerService&)> change;
    int gold, diamonds;
    std::vector<std::string> events;
};

TEST_F(PlayerServiceTest, EachChangeRaisesItsEventsAfterTheBalanceHoldsIt) {
    // Adding raises its own event and then the update, while removing and setting raise the update
    // alone. Zero differs too: adding 0 raises nothing, removing 0 still raises the update.
    // Balances may go below zero, as 10 - 12 = -2 shows. At the limits the add event carries the
    // amount asked for and not what was applied: from 10, adding 2147483647 reports that full
    // number though the balance grew by 10 less.
    const BalanceCase cases[] = {
        {"AddGold", [](PlayerService& p) { p.AddGold(5); }, 15, 20, {"gold(5)@15/20", "update@15/20"}},
        {"AddGold of 0", [](PlayerService& p) { p.AddGold(0); }, 10, 20, {}},
        {"negative AddGold",
         [](PlayerService& p) { p.AddGold(-12); },
         -2,
         20,
         {"gold(-12)@-2/20", "update@-2/20"}},
        {"RemoveGold", [](PlayerService& p) { p.RemoveGold(4); }, 6, 20, {"update@6/20"}},
        {"RemoveGold of 0", [](PlayerService& p) { p.RemoveGold(0); }, 10, 20, {"update@10/20"}},
        {"RemoveGold past 0", [](PlayerService& p) { p.RemoveGold(11); }, -1, 20, {"update@-1/20"}},
        {"SetGold", [](PlayerService& p) { p.SetGold(-7); }, -7, 20, {"update@-7/20"}},
        {"AddDiamonds",
         [](PlayerService& p) { p.AddDiamonds(3); },
         10,
         23,
         {"diamonds(3)@10/23", "update@10/23"}},
        {"AddDiamonds of 0", [](PlayerService& p) { p.AddDiamonds(0); }, 10, 20, {}},
        {"RemoveDiamonds", [](PlayerService& p) { p.RemoveDiamonds(20); }, 10, 0, {"update@10/0"}},
        {"SetDiamonds", [](PlayerService& p) { p.SetDiamonds(1); }, 10, 1, {"update@10/1"}},
        // The 32-bit limits hold instead of wrapping.
        {"AddGold to the top",
         [](PlayerService& p) { p.AddGold(INT_MAX); },
         INT_MAX,
         20,
         {"gold(2147483647)@2147483647/20", "update@2147483647/20"}},
        {"RemoveGold of the least",
         [](PlayerService& p) { p.RemoveGold(INT_MIN); },
         INT_MAX,
         20,
         {"update@2147483647/20"}},
        {"AddDiamonds below the least",
         [](PlayerService& p) {
             // The first call still fits: 20 - 2147483648 = -2147483628. Only the second would
             // pass the lower limit and is held there, so both the plain and the held result are
             // seen.
             p.AddDiamonds(INT_MIN);
             p.AddDiamonds(INT_MIN);
         },
         10,
         INT_MIN,
         {"diamonds(-2147483648)@10/-2147483628", "update@10/-2147483628",
          "diamonds(-2147483648)@10/-2147483648", "update@10/-2147483648"}},
        {"RemoveDiamonds past the least",
         [](PlayerService& p) {
             // Here too the first result fits, 20 - 2147483647 = -2147483627, and the second is
             // held at the least value.
             p.RemoveDiamonds(INT_MAX);
             p.RemoveDiamonds(INT_MAX);
         },
         10,
         INT_MIN,
         {"update@10/-2147483627", "update@10/-2147483648"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerService player;
        player.Initialize();
        // The starting balances are set before Record() subscribes, so their updates do not appear
        // among the events of the case.
        player.SetGold(10);
        player.SetDiamonds(20);
        events.clear();
        Record(player);
        c.change(player);
        EXPECT_EQ(player.PlayerState().gold, c.gold);
        EXPECT_EQ(player.PlayerState().diamonds, c.diamonds);
        // Comparing whole lists also catches an extra event or a swapped order.
        EXPECT_EQ(events, c.events);
        events.clear();
    }
}

TEST_F(PlayerServiceTest, TheTopBalanceStaysThereAfterFurtherGains) {
    PlayerService player;
    player.Initialize();
    player.SetGold(INT_MAX - 1);
    // The first gain would pass the limit by 4 and the second by 5. The excess is lost and not
    // remembered, so removing 1 afterwards brings the balance down at once.
    player.AddGold(5);
    player.AddGold(5);
    EXPECT_EQ(player.PlayerState().gold, INT_MAX);
    player.RemoveGold(1);
    EXPECT_EQ(player.PlayerState().gold, INT_MAX - 1);
}

TEST_F(PlayerServiceTest, VisitedBlocksAndTutorialsKeepEachIdOnceInFirstOrderWithoutEvents) {
    PlayerService player;
    player.Initialize();
    // Subscribed after Initialize(), so the update raised at the start is not counted and the list
    // must stay empty.
    Record(player);
    player.AddVisitedBlock("dirt");
    player.AddVisitedBlock("clay");
    player.AddVisitedBlock("dirt");
    // Ids are compared whole and with case: "Dirt" is a new entry beside "dirt", and below neither
    // "CLAY" nor the beginning "dir" matches.
    player.AddVisitedBlock("Dirt");
    player.CompleteTutorial("upgrade_perk");
    player.CompleteTutorial("attack_block");
    player.CompleteTutorial("upgrade_perk");

    EXPECT_THAT(player.PlayerState().visitedBlocks, ElementsAre("dirt", "clay", "Dirt"));
    EXPECT_THAT(player.PlayerState().completedTutorials, ElementsAre("upgrade_perk", "attack_block"));
    EXPECT_TRUE(player.HasBlockVisited("Dirt"));
    EXPECT_FALSE(player.HasBlockVisited("CLAY"));
    EXPECT_FALSE(player.HasBlockVisited("dir"));
    EXPECT_TRUE(player.HasTutorialComplete("attack_block"));
    EXPECT_FALSE(player.HasTutorialComplete("upgrade_instrument"));
    EXPECT_THAT(events, IsEmpty());
    // A visited block or finished tutorial lives only in memory until something calls Save().
    EXPECT_FALSE(PrefsService::GetString(PlayerService::PrefPlayerState)) << "recording a flag saves nothing";
}

TEST_F(PlayerServiceTest, AFirstStartIsFreshAndWritesNothingUntilSave) {
    PlayerService player;
    // Subscribed before Initialize(), unlike in the other tests, to catch the update it raises
    // even when nothing was stored.
    Record(player);
    player.Initialize();
    EXPECT_EQ(player.PlayerState().gold, 0);
    EXPECT_EQ(player.PlayerState().diamonds, 0);
    EXPECT_THAT(player.PlayerState().visitedBlocks, IsEmpty());
    EXPECT_THAT(player.PlayerState().completedTutorials, IsEmpty());
    EXPECT_THAT(events, ElementsAre("update@0/0"));
    player.AddGold(3);
    // A change of balance alone does not write either.
    EXPECT_FALSE(PrefsService::GetString(PlayerService::PrefPlayerState));
    player.Save();
    // The exact text is compared, so renaming or reordering a key, or leaving out an empty list,
    // fails here. A missing key would be reported as damage at the next start.
    EXPECT_EQ(PrefsService::GetString(PlayerService::PrefPlayerState, ""),
              R"({"gold":3,"diamonds":0,"visitedBlocks":[],"completedTutorials":[]})");
    EXPECT_EQ(world.log().Count(Engine::LogLevel::Error), 0);
}

TEST_F(PlayerServiceTest, ARecordSavedAtTeardownComesBackAtTheNextStart) {
    {
        auto player = std::make_shared<PlayerService>();
        player->Initialize();
        player->AddGold(1500);
        player->AddDiamonds(42);
        for (const char* id : {"stone", "dirt", "coal_ore"}) player->AddVisitedBlock(id);
        player->CompleteTutorial("upgrade_instrument");
        player->CompleteTutorial("attack_block");
        // The autosave service is never initialised here, and the test does not call Save():
        // Destroy() alone must write the registered player.
        Services::AutoSaveService autoSave;
        autoSave.RegisterService(player);
        autoSave.Destroy();
    }
    // The first player is already gone, so the values below can only come from what was stored.
    world.ReloadPrefs();
    PlayerService restored;
    restored.Initialize();
    EXPECT_EQ(restored.PlayerState().gold, 1500);
    EXPECT_EQ(restored.PlayerState().diamonds, 42);
    EXPECT_THAT(restored.PlayerState().visitedBlocks, ElementsAre("stone", "dirt", "coal_ore"));
    EXPECT_THAT(restored.PlayerState().completedTutorials, ElementsAre("upgrade_instrument", "attack_block"));
}

// Damaged "player_state" records. Each row: the stored text, what the record reads as, and the log line
// it leaves; every damaged text is kept aside under "player_state.damaged" and the other records stay.
struct StoredCase {
    const char* name;
    const char* text;
    int gold, diamonds;
    std::vector<std::string> visited;
    Engine::LogLevel logged;  // Info: nothing logged
    const char* line;
};

TEST_F(PlayerServiceTest, DamagedRecordsKeepEverySoundFieldAndAreKeptAside) {
    using Engine::LogLevel;
    // A text that cannot be read as an object is an Error and gives a fresh record. A fault in one
    // field is a Warning and costs only that field: a wrong type or a missing key reads as 0 or an
    // empty list, a bad list entry is dropped alone, 12.75 becomes 12, and a number that is too
    // large becomes INT_MAX. A stored -5 reads as 0, although balances in play may be negative.
    const StoredCase cases[] = {
        {"empty text", "", 0, 0, {}, LogLevel::Info, ""},
        {"not JSON", "{\"gold\": 12", 0, 0, {}, LogLevel::Error, "load player state err: it is not JSON"},
        {"not an object", "[1, 2]", 0, 0, {}, LogLevel::Error, "it is array, not an object"},
        {"a text for a number",
         R"({"gold": "lots", "diamonds": 4, "visitedBlocks": ["dirt"],
          "completedTutorials": []})",
         0,
         4,
         {"dirt"},
         LogLevel::Warning,
         "field gold: \"lots\" is not a number"},
        {"null for a list",
         R"({"gold": 4, "diamonds": 1, "visitedBlocks": null, "completedTutorials": []})",
         4,
         1,
         {},
         LogLevel::Warning,
         "field visitedBlocks: null is not a list"},
        {"a number in a list of ids",
         R"({"gold": 1, "diamonds": 1, "visitedBlocks": ["dirt", 3],
          "completedTutorials": []})",
         1,
         1,
         {"dirt"},
         LogLevel::Warning,
         "entry 3 is not a text"},
        {"a key missing",
         R"({"gold": 8, "visitedBlocks": ["sand"], "completedTutorials": []})",
         8,
         0,
         {"sand"},
         LogLevel::Warning,
         "field diamonds: missing"},
        {"beyond 32 bits",
         R"({"gold": 99999999999, "diamonds": 2, "visitedBlocks": [],
          "completedTutorials": []})",
         INT_MAX,
         2,
         {},
         LogLevel::Warning,
         "is beyond 32 bits"},
        {"beyond any integer",
         R"({"gold": 1e300, "diamonds": 2, "visitedBlocks": [],
          "completedTutorials": []})",
         INT_MAX,
         2,
         {},
         LogLevel::Warning,
         "is beyond 32 bits"},
        {"a fraction",
         R"({"gold": 12.75, "diamonds": 3, "visitedBlocks": [], "completedTutorials": []})",
         12,
         3,
         {},
         LogLevel::Warning,
         "12.75 is not a whole number"},
        {"negative gold",
         R"({"gold": -5, "diamonds": 3, "visitedBlocks": [], "completedTutorials": []})",
         0,
         3,
         {},
         LogLevel::Warning,
         "-5 is negative"},
        {"true for a count",
         R"({"gold": 5, "diamonds": true, "visitedBlocks": [], "completedTutorials": []})",
         5,
         0,
         {},
         LogLevel::Warning,
         "true is not a number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PrefsService::SetString(PlayerService::PrefPlayerState, c.text);
        // A neighbouring record that must come through unchanged, whatever is done about the
        // damaged one.
        PrefsService::SetString("instruments_state", "other record");
        // The rows share one storage. A copy left by the row before would make the checks on this
        // key meaningless.
        XStorage::Delete("player_state.damaged");
        world.log().Clear();
        PlayerService player;
        int updates = 0;
        // Attached before Initialize(), to show that a damaged record still raises one update,
        // neither none nor one per repaired field.
        player.OnStateUpdate.Subscribe([&updates] { ++updates; });
        ASSERT_NO_THROW(player.Initialize());
        EXPECT_EQ(player.PlayerState().gold, c.gold);
        EXPECT_EQ(player.PlayerState().diamonds, c.diamonds);
        EXPECT_EQ(player.PlayerState().visitedBlocks, c.visited);
        EXPECT_EQ(updates, 1);
        EXPECT_EQ(PrefsService::GetString("instruments_state", ""), "other record");
        // Rows marked Info must leave no log line and no copy, so the checks for damage below do
        // not apply to them.
        if (c.logged == LogLevel::Info) {
            EXPECT_TRUE(world.log().Lines().empty());
            EXPECT_FALSE(XStorage::Has("player_state.damaged"));
            continue;
        }
        // Both the level and the text must match, and the line may appear only once.
        EXPECT_EQ(world.log().CountContaining(c.logged, c.line), 1);
        EXPECT_EQ(PrefsService::GetString("player_state.damaged", ""), c.text) << "the damaged text is kept";
        EXPECT_TRUE(world.log().Contains("player_state.damaged")) << "the log says where";
        // The next save replaces the record and leaves the copy alone.
        player.Save();
        EXPECT_EQ(PrefsService::GetString("player_state.damaged", ""), c.text);
    }
}

TEST_F(PlayerServiceTest, ARecordInASlotOfAnotherTypeIsLoggedAndKeptAside) {
    // Puts an integer where the service expects a text, so reading it fails on the type of the
    // slot before any JSON is looked at.
    Engine::Prefs::SetInt(PlayerService::PrefPlayerState, 42);
    PlayerService player;
    player.Initialize();
    EXPECT_EQ(player.PlayerState().gold, 0);
    EXPECT_EQ(world.log().CountContaining(Engine::LogLevel::Error, "stored as another type"), 1);
    // The copy keeps its own type: it is read back as an integer, not as the text "42".
    EXPECT_EQ(XStorage::Get<std::int32_t>("player_state.damaged", 0), 42);
}

TEST_F(PlayerServiceTest, ADamagedRecordIsReplacedAtTheNextSaveAndPlayGoesOn) {
    // Not JSON, so the player starts from 0 and the 7 gold added below are the whole balance.
    PrefsService::SetString(PlayerService::PrefPlayerState, "\x01garbage");
    PlayerService player;
    player.Initialize();
    player.AddGold(7);
    player.Save();
    // A second start reads the record written by that save, so the damage does not last beyond one
    // session.
    PlayerService next;
    next.Initialize();
    EXPECT_EQ(next.PlayerState().gold, 7);
}

}  // namespace
