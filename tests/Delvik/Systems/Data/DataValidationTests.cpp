/*
 * Runs the data checks over a small in-memory game that passes them, breaks it one case at a time
 * and matches the wording of what is reported, then runs the checks over the packaged data.
 * SoundData builds a new game on each call, so no breakage reaches the next case. Check and
 * CheckBlocking ask a callback whether an asset exists: AnyAsset says yes to everything, leaving
 * the data rules alone to complain, while the asset tests refuse chosen paths. Many cases pick
 * entries by index, so the order in which SoundData fills its lists matters.
 */
#include "Delvik/Systems/Constants/DataIds.h"
#include "Delvik/Systems/Data/Loaders/DataValidation.h"
#include "Delvik/Systems/Data/Loaders/JsonResourceLoader.h"
#include "engine/Core/Log.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {
using namespace Delvik::Systems::Data;
using namespace Delvik::Systems::Constants;
using Loaders::DataValidation;
using Models::GridPoint;

bool AnyAsset(DataValidation::AssetKind, std::string_view) {
    return true;
}

// A two-layer game that passes every check; each case below breaks one thing.
DataValidation::GameData SoundData() {
    DataValidation::GameData data;
    // The cases count on this order: dirt is 0, diamond ore is 1 and the only type that pays
    // diamonds, and the chest comes last so that pop_back removes it.
    data.blockTypes.blockTypes = {
        {"dirt", "key_block_dirt", "dirt", "", "", 1.0f, 1, 0, false},
        {"diamond_ore", "key_block_diamond_ore", "diamond_ore", "", "", 3.0f, 0, 1, false},
        {"chest", "key_block_chest", "chest", "Chest", "", 1.0f, 0, 0, true}};
    data.durability.blocksDurability = {{0, 3.0f}, {1, 5.0f}};
    data.additionalPrefabs.additionalPrefabs = {{"CubeCracked", 0.3f}};
    data.map.width = 2;
    data.map.height = 2;
    // The chest stands at (0, 0) of the upper layer with dirt beneath it in layer 1; the diamond
    // ore takes (1, 1) of layer 1. An item needs something below it, so moving the chest to the
    // last layer would make the fixture unsound.
    data.map.layers = {{"dirt", {{"chest", {{0, 0}}}}}, {"dirt", {{"diamond_ore", {{1, 1}}}}}};
    // Instruments keep the order of InstrumentIds::All, which the cases rely on: 1 is the shovel,
    // 3 is the tnt and the last is the stickman.
    for (const auto id : InstrumentIds::All) {
        Models::Instrument instrument{
            std::string(id), "", std::string(id), std::string(id), "Prefab", {}, {}};
        // The pickaxe alone starts with a value above 0. Each second level has the value 2, so it
        // differs from the first.
        instrument.levels = {{"", "", "", id == InstrumentIds::Pickaxe ? 1.0f : 0.0f, 0},
                             {"", "", "", 2.0f, 10}};
        for (const auto& [owner, perk] : PerkIds::All) {
            // One value serves every perk: 0.5 is neither a spawn interval of 0 nor an extra-spawn
            // chance of 1, the two limits tested below.
            if (owner == id)
                instrument.perks.push_back({std::string(perk), "", std::string(perk), false, {{0.5f, 0}}});
        }
        data.instruments.instruments.push_back(instrument);
    }
    // Boosters follow BoosterIds::All, with gold at 0, click_power at 1 and anvil_spawn_speed at
    // 2. All of them name the pickaxe, so dropping another instrument does not leave a booster
    // without its target.
    for (const auto id : BoosterIds::All)
        data.boosters.boosters.push_back({std::string(id), std::string(id), "", "pickaxe", 2.0f});
    return data;
}

// Returns a reference into `data`, good until its instrument or perk lists change. An id that is
// not there throws, so a case cannot silently break nothing.
Models::Perk& PerkOf(DataValidation::GameData& data, std::string_view id) {
    for (auto& instrument : data.instruments.instruments) {
        for (auto& perk : instrument.perks) {
            if (perk.id == id) return perk;
        }
    }
    throw std::logic_error("no such perk");
}

TEST(DataValidationTest, TheFixtureIsSound) {
    // The cases below expect exactly one problem each, which has meaning only while the unbroken
    // game has none.
    EXPECT_EQ(DataValidation::Check(SoundData(), &AnyAsset), std::vector<std::string>{});
}

TEST(DataValidationTest, EachBrokenRuleIsOneProblem) {
    using Data = DataValidation::GameData;
    struct Case {
        // Each case names itself, changes one copy of the game, and gives a fragment the single
        // reported problem must contain.
        const char* name;
        std::function<void(Data&)> breakIt;
        const char* problem;
    };
    const Case cases[] = {
        {"duplicate id", [](Data& d) { d.blockTypes.blockTypes.push_back(d.blockTypes.blockTypes[0]); },
         "\"dirt\" is used more than once"},
        {"chest pays gold", [](Data& d) { d.blockTypes.blockTypes[2].goldReward = 5; },
         "\"chest\" must be an item"},
        {"chest not an item", [](Data& d) { d.blockTypes.blockTypes[2].isItem = false; },
         "\"chest\" must be an item"},
        {"no chest",
         [](Data& d) {
             d.blockTypes.blockTypes.pop_back();
             // With the type gone, layer 0 would name an unknown block as well, a second problem,
             // so the chest's placement goes too.
             d.map.layers[0].additionalBlocks.clear();
         },
         "\"chest\" is missing"},
        {"no diamonds", [](Data& d) { d.blockTypes.blockTypes[1].diamondReward = 0; },
         "No block type pays diamonds"},
        {"no layer 0",
         [](Data& d) {
             d.durability.blocksDurability = {{1, 5.0f}};
             // Layer 1 is still covered by the durability table, so the map is cut down to layer 0
             // and its extra blocks are dropped; the gap in the table is then all there is to
             // report.
             d.map.layers.resize(1);
             d.map.layers[0].additionalBlocks.clear();
             d.map.layers[0].mainBlockId = "";
         },
         "does not cover layer 0"},
        {"zero health", [](Data& d) { d.blockTypes.blockTypes[1].durabilityMultiplier = 0.0f; },
         "\"diamond_ore\" at layer 1 (1, 1) has health 0"},
        {"unknown main id", [](Data& d) { d.map.layers[0].mainBlockId = "granite"; },
         "Layer 0 names unknown block type \"granite\""},
        {"unknown extra id",
         [](Data& d) {
             d.map.layers[0].additionalBlocks.push_back({"lava", {{1, 0}}});
         },
         "Layer 0 names unknown block type \"lava\""},
        {"chest over an empty column",
         [](Data& d) {
             // Same cell as the chest, one layer further down, so this entry changes what the
             // chest stands on.
             d.map.layers[1].additionalBlocks.push_back({"", {{0, 0}}});
         },
         "Item \"chest\" at layer 0 (0, 0) has nothing below"},
        {"instrument missing", [](Data& d) { d.instruments.instruments.pop_back(); },
         "Instrument \"stickman\" is missing"},
        {"instrument without levels", [](Data& d) { d.instruments.instruments[3].levels.clear(); },
         "Instrument \"tnt\" has no levels"},
        {"perk missing", [](Data& d) { d.instruments.instruments[1].perks.pop_back(); },
         "\"shovel\" lacks perk \"shovel_rebound_chance\""},
        {"perk without levels", [](Data& d) { PerkOf(d, PerkIds::StickmanCount).levels.clear(); },
         "\"stickman_count\" has no levels"},
        {"zero spawn interval",
         [](Data& d) {
             // Appended behind the sound 0.5, hence "level 1" in the message.
             PerkOf(d, PerkIds::TntSpawnSpeed).levels.push_back({0.0f, 5});
         },
         "\"tnt_spawn_speed\" level 1: a spawn interval of 0"},
        {"certain extra spawn",
         [](Data& d) { PerkOf(d, PerkIds::AnvilExtraSpawn).levels[0].upgradedValue = 1.0f; },
         "\"anvil_extra_spawn\" level 0: an extra-spawn chance of 1"},
        {"a perk level that changes nothing",
         [](Data& d) {
             auto& levels = PerkOf(d, PerkIds::StickmanDiamondExtra).levels;
             // The step from 1 to 2 is accepted and the step from 2 to 2 is not, although its
             // price still rises.
             levels = {{1.0f, 0}, {2.0f, 2}, {2.0f, 5}};
         },
         "\"stickman_diamond_extra\" level 2: the value 2 equals the previous level's"},
        {"zero multiplier", [](Data& d) { d.boosters.boosters[2].multiplier = 0.0f; },
         "\"anvil_spawn_speed\" has multiplier 0"},
        {"booster of no instrument", [](Data& d) { d.boosters.boosters[0].instrumentId = "drill"; },
         "\"gold\" names unknown instrument \"drill\""},
        {"booster missing", [](Data& d) { d.boosters.boosters.erase(d.boosters.boosters.begin() + 1); },
         "Booster \"click_power\" is missing"},
        {"flat map", [](Data& d) { d.map.width = 0; }, "The map is 0 x 2 cells"},
        {"too many types to save",
         [](Data& d) {
             // 255 new types need a cell each, and 16 x 16 gives 256.
             d.map.width = 16;
             d.map.height = 16;
             for (int i = 0; i < 255; ++i) {
                 const auto id = "t" + std::to_string(i);
                 d.blockTypes.blockTypes.push_back({id, "", id, "", "", 1.0f, 0, 0, false});
                 // Type i goes to cell (i / 16, i % 16) of layer i % 2. So t0 replaces the chest
                 // at (0, 0) of layer 0 and t17 replaces the diamond ore at (1, 1) of layer 1. No
                 // new type uses (15, 15), and dirt also remains wherever the other layer got the
                 // type.
                 d.map.layers[i % 2].additionalBlocks.push_back({id, {{i / 16, i % 16}}});
             }
         },
         "Layers 0 to 4 hold 256 block types"},  // dirt and the 255 new ones; chest and diamond overwritten
    };
    for (const auto& c : cases) {
        auto data = SoundData();
        c.breakIt(data);
        Engine::LogCapture log;
        const auto problems = DataValidation::Check(data, &AnyAsset);
        // Check hands its problems back and logs nothing itself. The streamed text is evaluated
        // only on failure, so Lines()[0] is not touched while the log is empty.
        EXPECT_TRUE(log.Lines().empty()) << c.name << ": " << log.Lines()[0].text;
        // Exactly one: a second problem would mean that the case breaks more than it claims or
        // that a rule reports twice. The assertion is fatal because problems[0] is read next.
        ASSERT_EQ(problems.size(), 1u) << c.name << ": " << testing::PrintToString(problems);
        EXPECT_NE(problems[0].find(c.problem), std::string::npos) << c.name << ": " << problems[0];
    }
}

// Problems that would damage a save stop the level; the others only warn.
TEST(DataValidationTest, ProblemsThatWouldDamageASaveAreBlocking) {
    using Data = DataValidation::GameData;
    struct Case {
        const char* name;
        std::function<void(Data&)> breakIt;
        const char* problem;  // empty: not blocking
    };
    const Case cases[] = {
        {"no layers", [](Data& d) { d.map.layers.clear(); }, "The map has no layers"},
        {"too wide", [](Data& d) { d.map.width = 65; }, "The map is 65 x"},
        {"instrument without levels", [](Data& d) { d.instruments.instruments[0].levels.clear(); },
         "has no levels"},
        {"negative durability",
         [](Data& d) {
             // Every entry is changed, so both layers are affected. The expected fragment stops at
             // the minus sign and does not depend on the health worked out.
             for (auto& entry : d.durability.blocksDurability) entry.durability = -1.0f;
         },
         "has health -"},
        {"chest pays gold", [](Data& d) { d.blockTypes.blockTypes[2].goldReward = 5; }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto data = SoundData();
        c.breakIt(data);
        const auto blocking = DataValidation::CheckBlocking(data, &AnyAsset);
        // An empty fragment marks a problem that Check reports, as the test above shows for this
        // chest, but that must not stop the level.
        if (*c.problem == '\0') {
            EXPECT_TRUE(blocking.empty()) << testing::PrintToString(blocking);
            continue;
        }
        // Unlike the test above, several problems are allowed here, since one change such as a
        // negative durability can hit many blocks. The first one is matched.
        ASSERT_FALSE(blocking.empty());
        EXPECT_NE(blocking[0].find(c.problem), std::string::npos) << blocking[0];
    }
}

TEST(DataValidationTest, EveryNamedAssetIsLookedUpAndAMissingOneIsReported) {
    std::vector<std::string> asked;
    const auto problems =
        DataValidation::Check(SoundData(), [&](DataValidation::AssetKind, std::string_view path) {
            // Copied into a string, because the view need not outlive the callback.
            asked.emplace_back(path);
            return path != "Blocks/Textures/diamond_ore" && path != "Instruments/Prefabs/Prefab";
        });
    // These paths show how names are built: folder plus the name in the data, for perks and
    // boosters as well. "Cube" is asked for although the fixture does not name it; "CubeCracked"
    // comes from the additional prefabs.
    for (const char* path : {"Blocks/Textures/dirt", "Blocks/Textures/chest", "Blocks/Prefabs/Chest",
                             "Blocks/Prefabs/Cube", "Blocks/Prefabs/CubeCracked", "Instruments/Icons/pickaxe",
                             "Instruments/Icons/stickman_diamond_extra", "Boosters/Icons/tnt_spawn_speed"}) {
        EXPECT_NE(std::find(asked.begin(), asked.end(), path), asked.end()) << path;
    }
    // The five instruments share one template, and each is reported for it: 1 + 5 = 6.
    ASSERT_EQ(problems.size(), 6u) << testing::PrintToString(
        problems);  // one texture, five instrument templates
    // Block types are reported ahead of instruments, so the texture comes first.
    EXPECT_EQ(problems[0], "Missing asset \"Blocks/Textures/diamond_ore\" for block type \"diamond_ore\"");
}

// Repeats are merged per owner and not per path: one instrument naming a picture twice gives one
// problem, while the test above expects one from each instrument sharing a template.
TEST(DataValidationTest, AnAssetNamedTwiceByOneOwnerIsOneProblem) {
    auto data = SoundData();
    data.instruments.instruments[1].levels[1].dialogIcon = data.instruments.instruments[1].icon;
    const auto problems = DataValidation::Check(data, [](DataValidation::AssetKind, std::string_view path) {
        return path != "Instruments/Icons/shovel";
    });
    EXPECT_EQ(problems, std::vector<std::string>{
                            "Missing asset \"Instruments/Icons/shovel\" for instrument \"shovel\""});
}

TEST(DataValidationTest, PackagedDataHoldsTogether) {
    // Assets aside: those come from the build's generators.
    Engine::LogCapture log;
    // The files are read directly and not through BlocksLoader, which folds a repeated id into one
    // entry and would hide the duplicate from the check.
    const auto problems = DataValidation::Check(
        [] {
            DataValidation::GameData data;
            auto load = [](auto& into, const char* path) {
                // decay_t strips the reference from the deduced type, so each file is parsed as
                // the type of the field it fills.
                into = Loaders::JsonResourceLoader::LoadFromJsonResources<std::decay_t<decltype(into)>>(path);
            };
            load(data.blockTypes, "Blocks/Data/BlockTypes");
            load(data.durability, "Blocks/Data/BlocksDurability");
            load(data.additionalPrefabs, "Blocks/Data/AdditionalPrefabs");
            load(data.map, "Maps/Data/BlockMap");
            load(data.instruments, "Instruments/Data/Instruments");
            load(data.boosters, "Boosters/Data/Boosters");
            return data;
        }(),
        &AnyAsset);
    EXPECT_EQ(problems, std::vector<std::string>{});
}

TEST(DataValidationTest, PackagedDataFindsEveryAssetItNames) {
    Engine::LogCapture log;
    const auto problems = DataValidation::Run();
    EXPECT_EQ(problems, std::vector<std::string>{});
    // Run also logs, one error for each problem it returns, so the two counts must agree even when
    // the check above has failed.
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), static_cast<int>(problems.size()));
}

}  // namespace
