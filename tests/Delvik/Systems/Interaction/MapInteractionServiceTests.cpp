/*
 * Drives the interaction service with clicks, damage and direct destruction, and checks the
 * results in four places: the cells, the renderer's calls, the handlers' journal and the analytics
 * events. All handlers of a test write to one journal, so its order shows how the service walked
 * the chain. Tests shape the map by hand and clear the recorders just before the action, so that
 * only its own effects are compared. Several tests reuse one service across cases and therefore
 * have to restore cells or unregister handlers in between.
 */
#include "Delvik/Systems/Interaction/MapInteractionService.h"

#include "Delvik/Systems/Interaction/LevelMapFixture.h"
#include "Porthex/Modules/Analytics/XAnalytics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {
using namespace Delvik::Systems;
using Data::Models::BlockState;
using Data::Models::BlockTypeTable;
using Interaction::IBlockInteractionHandler;
using Interaction::MapInteractionService;
using Porthex::Modules::Analytics::AnalyticsArgs;
using Porthex::Modules::Analytics::IAnalyticsProvider;
using Porthex::Modules::Analytics::XAnalytics;
using Strings = std::vector<std::string>;

// Writes what it hears into a journal shared with the other handlers of a test.
class JournalHandler : public IBlockInteractionHandler {
public:
    // The journal is kept by reference and has to outlive the handler.
    JournalHandler(std::string name, Strings& journal) : _name(std::move(name)), _journal(journal) {}

    // Returned for every click; true ends the walk, so handlers further down hear nothing.
    bool takesClick = false;
    bool stopsDestroyed = false;
    // The exception comes after the journal entry, so a broken handler still shows that it was
    // reached.
    bool throws = false;
    // Runs after the entry and before the result is returned, which lets a test change the chain
    // in the middle of a walk.
    std::function<void()> onDestroyed;

    // A cell whose type cannot be found arrives with an empty entry and is written as "none".
    bool OnBlockClicked(const BlockTypeTable::Entry& type, const BlockState& state, int depth, int x,
                        int y) override {
        _journal.push_back(fmt::format("{} click {} {},{},{} hp {}", _name, type ? type->id : "none", depth, x, y,
                                       state.health));
        if (throws) throw std::runtime_error(_name + " is broken");
        return takesClick;
    }
    bool OnBlockDestroyed(const BlockTypeTable::Entry& type, int depth, int x, int y) override {
        _journal.push_back(fmt::format("{} destroyed {} {},{},{}", _name, type ? type->id : "none", depth, x, y));
        if (onDestroyed) onDestroyed();
        if (throws) throw std::runtime_error(_name + " is broken");
        return stopsDestroyed;
    }

private:
    std::string _name;
    Strings& _journal;
};

class RecordingAnalytics : public IAnalyticsProvider {
public:
    Strings events;
    Engine::Task<> Init() override { co_return; }
    void Send(std::string_view name) override { events.emplace_back(name); }
    // Appends the arguments in their given order, whatever type each holds, as in "Level_Finished
    // id=2".
    void Send(std::string_view name, const AnalyticsArgs& args) override {
        std::string text(name);
        for (const auto& [key, value] : args) {
            text += " " + key + "=" +
                    std::visit([](const auto& v) { return fmt::format("{}", v); }, value);
        }
        events.push_back(text);
    }
    void SendAdRevenue(const Porthex::Modules::Ads::AdRevenue&) override {}
    void SetUserProperty(std::string_view, std::string_view) override {}
};

class MapInteractionTest : public Testing::LevelMapFixture {
protected:
    // XAnalytics is shared by the whole process, so it is reset on both sides of a test; otherwise
    // events could reach the provider of an earlier one. The analytics member is already built
    // when this body runs.
    MapInteractionTest() {
        XAnalytics::ResetForTests();
        XAnalytics::InitWith({analytics}).Forget();
    }
    ~MapInteractionTest() override { XAnalytics::ResetForTests(); }

    JournalHandler& Handler(const std::string& name) { return handlers.emplace_back(name, journal); }

    std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();
    // Built from base class members, which exist by now because the base constructor has finished.
    MapInteractionService service{mapService, Engine::Handle<Rendering::IMapRenderer>(recorder)};
    Strings journal;
    // A deque does not move its elements when it grows at the end, so the references held by tests
    // and by the service stay valid. A vector could leave them dangling. Declared after the
    // journal, the handlers are also destroyed before it.
    std::deque<JournalHandler> handlers;
};

TEST_F(MapInteractionTest, ClicksGoDownTheChainByPriorityAndStopAtTheFirstTaker) {
    struct Case {
        const char* taker;  // the handler that answers true, or none
        Strings heard;
    };
    const std::vector<Case> cases = {
        {nullptr, {"pickaxe click dirt 1,2,0 hp 3", "chest click dirt 1,2,0 hp 3", "stickman click dirt 1,2,0 hp 3"}},
        {"pickaxe", {"pickaxe click dirt 1,2,0 hp 3"}},
        {"chest", {"pickaxe click dirt 1,2,0 hp 3", "chest click dirt 1,2,0 hp 3"}},
    };
    for (const auto& c : cases) {
        MapInteractionService chain{mapService, Engine::Handle<Rendering::IMapRenderer>(recorder)};
        handlers.clear();
        journal.clear();
        // Registered out of order: priority decides.
        for (auto [name, priority] : {std::pair{"stickman", 99}, {"pickaxe", 97}, {"chest", 98}}) {
            auto& handler = Handler(name);
            // The null check comes first because a std::string must not be built from a null
            // pointer.
            handler.takesClick = c.taker && std::string(c.taker) == name;
            chain.RegisterHandler(priority, handler);
        }
        service.Destroy();  // only `chain` listens
        recorder->OnBlockClicked.Raise(1, 2, 0);
        EXPECT_EQ(journal, c.heard) << (c.taker ? c.taker : "none");
    }
}

TEST_F(MapInteractionTest, TheChainPassesTheCellAndSurvivesHandlersThatLeaveOrBreak) {
    auto& first = Handler("first");
    auto& second = Handler("second");
    service.RegisterHandler(5, first);
    // Equal priorities run in the order of registration, so the walk is first, second, and then
    // first again through its entry at 6.
    service.RegisterHandler(5, second);
    service.RegisterHandler(6, first);  // twice: runs twice
    // Neither an empty type nor a dead cell stops a click: the handlers still hear it and decide
    // for themselves. Health is left at 3, which is why the entries say so.
    cell(0, 0, 0).blockType.clear();
    cell(0, 0, 0).isAlive = false;

    recorder->OnBlockClicked.Raise(0, 0, 0);
    EXPECT_EQ(journal, (Strings{"first click none 0,0,0 hp 3", "second click none 0,0,0 hp 3",
                                "first click none 0,0,0 hp 3"}));

    // A handler that throws is logged; the rest of the chain still hears the click.
    journal.clear();
    first.throws = true;
    recorder->OnBlockClicked.Raise(0, 1, 0);
    EXPECT_EQ(journal.size(), 3u);
    // The handler is registered twice and throws each time, so there are two log lines beside
    // three journal entries.
    EXPECT_EQ(world.log().CountContaining(Engine::LogLevel::Unhandled, "first is broken"), 2);
    first.throws = false;

    // Unregistering drops every entry of that handler.
    journal.clear();
    service.UnregisterHandler(first);
    recorder->OnBlockClicked.Raise(0, 1, 0);
    EXPECT_EQ(journal, (Strings{"second click dirt 0,1,0 hp 3"}));

    // A handler that is gone without unregistering is never called.
    journal.clear();
    {
        // Priority 1 would put this handler at the front of the walk, so a call to it after the
        // block ends could not go unnoticed.
        JournalHandler shortLived("short", journal);
        service.RegisterHandler(1, shortLived);
    }
    recorder->OnBlockClicked.Raise(0, 1, 0);
    EXPECT_EQ(journal, (Strings{"second click dirt 0,1,0 hp 3"}));

    // After Destroy clicks reach nobody; a renderer that went first does not break the teardown.
    journal.clear();
    service.Destroy();
    recorder->OnBlockClicked.Raise(0, 1, 0);
    EXPECT_TRUE(journal.empty());
    MapInteractionService orphan{mapService, Engine::Handle<Rendering::IMapRenderer>(recorder)};
    // The orphan subscribed while the renderer was alive. The step completes the destruction, so
    // Destroy then meets a handle whose target is gone.
    world.scene().Destroy(recorder->sceneObject());
    world.Step();
    orphan.Destroy();
}

TEST_F(MapInteractionTest, DamageIsCappedByHealthAndADeadBlockLeavesThePicture) {
    struct Case {
        float damage;
        // The damage limited to the range from 0 to the block's health: 5 on 3 health deals 3,
        // while -2 and NaN deal 0.
        float dealt;
        BlockState after;
        Strings calls;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Case> cases = {
        {5.0f, 3.0f, {"dirt", false, 0.0f, 3.0f}, {"remove 1,2,1"}},
        {3.0f, 3.0f, {"dirt", false, 0.0f, 3.0f}, {"remove 1,2,1"}},
        {1.0f, 1.0f, {"dirt", true, 2.0f, 3.0f}, {"pulse 1,2,1 1.2 0.2"}},
        {0.0f, 0.0f, {"dirt", true, 3.0f, 3.0f}, {"pulse 1,2,1 1.2 0.2"}},
        // A broken level value never heals a block.
        {-2.0f, 0.0f, {"dirt", true, 3.0f, 3.0f}, {"pulse 1,2,1 1.2 0.2"}},
        {nan, 0.0f, {"dirt", true, 3.0f, 3.0f}, {"pulse 1,2,1 1.2 0.2"}},
    };
    auto& listener = Handler("listener");
    service.RegisterHandler(98, listener);
    for (const auto& c : cases) {
        // Brings the block back for each case, since the first two kill it.
        cell(1, 2, 1) = {"dirt", true, 3.0f, 3.0f};
        recorder->calls.clear();
        journal.clear();
        updates = 0;

        EXPECT_EQ(service.ApplyDamage(c.damage, 1, 2, 1), c.dealt) << c.damage;
        EXPECT_EQ(cell(1, 2, 1), c.after) << c.damage;
        EXPECT_EQ(recorder->calls, c.calls) << c.damage;
        // One update is raised per hit on a living block, even when nothing is dealt.
        EXPECT_EQ(updates, 1) << c.damage;
        // Handlers are told about a death and not about a hit the block survives.
        EXPECT_EQ(journal, c.after.isAlive ? Strings{} : Strings{"listener destroyed dirt 1,2,1"}) << c.damage;
    }
}

TEST_F(MapInteractionTest, AHitOnADeadCellDealsNothingAndChangesNothing) {
    auto& listener = Handler("listener");
    service.RegisterHandler(98, listener);
    // The first blow does the killing; everything it recorded is cleared before the blows under
    // test.
    EXPECT_EQ(service.ApplyDamage(5.0f, 0, 0, 0), 3.0f);
    recorder->calls.clear();
    journal.clear();
    updates = 0;

    // The cell keeps its type after death, as a second swing or a blast over dug cells finds it.
    EXPECT_EQ(service.ApplyDamage(5.0f, 0, 0, 0), 0.0f);
    // Layers is the first depth past the end, so this call is refused with a log line and returns
    // 0.
    EXPECT_EQ(service.ApplyDamage(5.0f, Layers, 0, 0), 0.0f);
    EXPECT_TRUE(world.log().Contains("ApplyDamage outside the map"));
    EXPECT_EQ(cell(0, 0, 0), (BlockState{"dirt", false, 0.0f, 3.0f}));
    EXPECT_TRUE(recorder->calls.empty());
    EXPECT_TRUE(journal.empty()) << "its rewards were paid once already";
    EXPECT_EQ(updates, 0);
}

// The item comes to rest one layer above the next living block. With the chest on 2, the block on
// 3 killed, 4 and 5 dug and 6 alive, it lands on 5.
TEST_F(MapInteractionTest, AnItemOnADeadBlockFallsOntoTheNextLivingBlockBelow) {
    struct Case {
        const char* name;
        int killed;                  // the block hit, under the chest
        std::vector<int> deadBelow;  // layers below it already dug
        std::optional<int> landing;  // where the chest comes to rest
    };
    const std::vector<Case> cases = {
        {"onto the block of layer 6", 3, {4, 5}, 5},
        {"into the dead block's own cell", 3, {}, 3},
        {"nothing living below: it stays", 3, {4, 5, 6, 7, 8, 9}, std::nullopt},
        {"from the last layer: it stays", Layers - 1, {}, std::nullopt},
    };
    // The swap of records is visible only through ReplaceBlock, so those calls have to be recorded
    // here.
    recorder->recordReplace = true;
    for (const auto& c : cases) {
        // Restores the layers dug and the chest moved by the previous case.
        mapService->ResetState();
        PutChest(c.killed - 1, 1, 0);
        for (int layer : c.deadBelow) Kill(layer, 1, 0);
        recorder->calls.clear();
        auto& listener = Handler(c.name);
        service.RegisterHandler(98, listener);
        journal.clear();

        EXPECT_EQ(service.ApplyDamage(10.0f, c.killed, 1, 0), 3.0f);

        // The dead block's record is written before it leaves the picture. When the item stays,
        // these are the only two calls.
        Strings expected{fmt::format("replace {},1,0 dirt", c.killed), fmt::format("remove {},1,0", c.killed)};
        if (c.landing) {
            // The model swaps the two records at once, the item's source first; the picture follows.
            expected.push_back(fmt::format("fall {},1,0 to {}", c.killed - 1, *c.landing));
            // The chest's old cell receives the dead dirt record from the landing cell, while the
            // chest takes its own health along.
            expected.push_back(fmt::format("replace {},1,0 dirt", c.killed - 1));
            expected.push_back(fmt::format("replace {},1,0 chest", *c.landing));
            EXPECT_EQ(cell(*c.landing, 1, 0), (BlockState{"chest", true, 1.0f, 1.0f})) << c.name;
            EXPECT_FALSE(cell(c.killed - 1, 1, 0).isAlive) << c.name;
        } else {
            EXPECT_EQ(cell(c.killed - 1, 1, 0).blockType, "chest") << c.name;
        }
        EXPECT_EQ(recorder->calls, expected) << c.name;
        // Handlers hear the death after the item has moved.
        EXPECT_EQ(journal, Strings{fmt::format("{} destroyed dirt {},1,0", c.name, c.killed)}) << c.name;
        // Without this the handler would also journal the deaths of the following cases.
        service.UnregisterHandler(listener);
    }

    // A block on layer 0 has nothing above it.
    recorder->calls.clear();
    EXPECT_EQ(service.ApplyDamage(10.0f, 0, 2, 1), 3.0f);
    EXPECT_EQ(recorder->calls, (Strings{"replace 0,2,1 dirt", "remove 0,2,1"}));
}

TEST_F(MapInteractionTest, DestroyedBlocksAreHeardByPriorityUntilAHandlerStopsTheChain) {
    auto& stickman = Handler("stickman");
    auto& pickaxe = Handler("pickaxe");
    auto& rewards = Handler("rewards");
    service.RegisterHandler(99, stickman);
    service.RegisterHandler(97, pickaxe);
    service.RegisterHandler(98, rewards);

    service.ApplyDamage(3.0f, 0, 0, 0);
    EXPECT_EQ(journal, (Strings{"pickaxe destroyed dirt 0,0,0", "rewards destroyed dirt 0,0,0",
                                "stickman destroyed dirt 0,0,0"}));

    journal.clear();
    // Answering true at priority 98 ends the walk, so the handler at 99 misses this block.
    rewards.stopsDestroyed = true;
    service.ApplyDamage(3.0f, 0, 1, 0);
    EXPECT_EQ(journal, (Strings{"pickaxe destroyed dirt 0,1,0", "rewards destroyed dirt 0,1,0"}));

    // A broken handler does not cost the rest their share of the block.
    journal.clear();
    rewards.stopsDestroyed = false;
    // An exception does not count as a stop: the walk carries on with the next handler.
    pickaxe.throws = true;
    service.ApplyDamage(3.0f, 0, 2, 0);
    EXPECT_EQ(journal, (Strings{"pickaxe destroyed dirt 0,2,0", "rewards destroyed dirt 0,2,0",
                                "stickman destroyed dirt 0,2,0"}));
    EXPECT_EQ(world.log().CountContaining(Engine::LogLevel::Unhandled, "pickaxe is broken"), 1);

    // A handler that takes another out of the chain while it runs: the walk goes on safely.
    journal.clear();
    pickaxe.throws = false;
    // The handler at 97 removes the one at 98 before its turn. It must not be called any more, and
    // the one at 99 must not be skipped.
    pickaxe.onDestroyed = [&] { service.UnregisterHandler(rewards); };
    service.ApplyDamage(3.0f, 0, 0, 1);
    EXPECT_EQ(journal, (Strings{"pickaxe destroyed dirt 0,0,1", "stickman destroyed dirt 0,0,1"}));
}

TEST_F(MapInteractionTest, AttacksReachTwoLayersBelowTheFirstLivingOneThroughHolesOnly) {
    // First living layer 4. Columns: (0,0) holes on 4 and 5; (1,0) a living block on 5; (2,0) a chest
    // on 4 and a hole on 5; the rest of layer 4 lives.
    KillLayers(0, 4);
    // With layer 4 as the first living one, attacks may reach layers 4 to 6.
    Kill(4, 0, 0);
    Kill(5, 0, 0);
    Kill(4, 1, 0);
    PutChest(4, 2, 0);
    Kill(5, 2, 0);
    Kill(6, 2, 1);  // dead but typed: the check does not look at the target's own life

    struct Case {
        int depth, x, y;
        // The two flags are independent: one only controls the red flash, the other only the look
        // at the blocks above. For 6,1,0, the living block on 5 refuses the attack when checkAbove
        // is set, and flashes itself if highlight is set too.
        bool highlight, checkAbove;
        bool allowed;
        Strings flashes;
    };
    // The blocks still alive on the first living layer, without the two holes and the chest. They
    // flash when a target lies too deep, whether or not checkAbove is set.
    const char* layerFlash = "highlights 4,0,1 4,1,1 4,2,1 (1,0,0,1) 1";
    // Depth 7 is one layer too deep. Targets above layer 4 or outside the map are refused without
    // a flash, even when highlight is set.
    const std::vector<Case> cases = {
        {6, 0, 0, true, true, true, {}},
        {6, 1, 0, true, true, false, {"highlight 5,1,0 (1,0,0,1) 1"}},
        {6, 1, 0, false, true, false, {}},
        {6, 1, 0, true, false, true, {}},
        {6, 2, 0, true, true, true, {}},  // an item above does not block
        {4, 2, 0, true, true, false, {}},  // nor can it be attacked
        {6, 2, 1, false, false, true, {}},
        {4, 0, 1, true, true, true, {}},
        {7, 0, 0, true, true, false, {layerFlash}},
        {7, 0, 0, true, false, false, {layerFlash}},
        {7, 0, 0, false, true, false, {}},
        {3, 0, 0, true, true, false, {}},
        {Layers, 0, 0, true, true, false, {}},
        {4, -1, 0, true, true, false, {}},
        {4, 3, 0, true, true, false, {}},
        {4, 0, 2, true, true, false, {}},
        {4, 0, -1, true, true, false, {}},
    };
    for (const auto& c : cases) {
        recorder->calls.clear();
        EXPECT_EQ(service.CheckAttackBlock(c.depth, c.x, c.y, c.highlight, c.checkAbove), c.allowed)
            << c.depth << ',' << c.x << ',' << c.y << " highlight " << c.highlight << " above " << c.checkAbove;
        EXPECT_EQ(recorder->calls, c.flashes) << c.depth << ',' << c.x << ',' << c.y;
    }
}

TEST_F(MapInteractionTest, DestroyBlockRemovesAChestForGoodWithoutTellingTheHandlers) {
    auto& listener = Handler("listener");
    service.RegisterHandler(98, listener);
    PutChest(1, 0, 0);
    Kill(2, 0, 0);
    recorder->calls.clear();

    service.DestroyBlock(1, 0, 0);

    // Type and maximum health remain; only life and health are taken.
    EXPECT_EQ(cell(1, 0, 0), (BlockState{"chest", false, 0.0f, 1.0f}));
    EXPECT_EQ(recorder->calls, (Strings{"remove 1,0,0"}));
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(updates, 1);

    KillLayers(0, 1);
    mapService->Save();
    // A second service reads what the first one saved, which shows that the opened chest does not
    // come back after a reload.
    Services::MapService reloaded{Engine::Handle<Rendering::IMapRenderer>(recorder)};
    reloaded.Initialize();
    EXPECT_FALSE(reloaded.GetBlockState(1, 0, 0)->isAlive);
}

TEST_F(MapInteractionTest, LevelFinishedIsSentWhenAnOpenedChestFindsANewFirstLivingLayer) {
    PutChest(0, 0, 0);
    service.DestroyBlock(0, 0, 0);  // layer 0 still lives: nothing new
    EXPECT_TRUE(analytics->events.empty());

    KillLayers(0, 3);
    PutChest(3, 0, 0);
    PutChest(3, 1, 0);
    // Layers 0 to 2 are dug, so the first living layer is 3 and the finished one is 3 - 1 = 2. The
    // second chest finds the same layer and sends nothing more.
    service.DestroyBlock(3, 0, 0);
    service.DestroyBlock(3, 1, 0);
    EXPECT_EQ(analytics->events, (Strings{"Level_Finished id=2"}));
    EXPECT_EQ(service.CurrentLevel(), 3);

    // With no living block left, every layer is done: not "layer -1".
    KillLayers(0, Layers);
    // Placed after the layers are killed, since KillLayers would have killed the chest as well.
    PutChest(Layers - 1, 2, 1);
    service.DestroyBlock(Layers - 1, 2, 1);
    EXPECT_EQ(analytics->events, (Strings{"Level_Finished id=2", fmt::format("Level_Finished id={}", Layers - 1)}));

    // The column 5 lies beyond the map's width of 3.
    service.DestroyBlock(0, 5, 0);
    EXPECT_TRUE(world.log().Contains("DestroyBlock outside the map"));
}

}  // namespace
