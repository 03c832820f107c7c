/*
 * Checks the plain data records that the map and player systems share: how a cell becomes an
 * index, when a block type counts as having its own prefab, and how records pass to and from JSON.
 * The tests build values directly or from literal text, so they need no fixture and no files.
 */
#include "Delvik/Systems/Data/Models/BlockMapData.h"
#include "Delvik/Systems/Data/Models/BlockType.h"
#include "Delvik/Systems/Data/Models/Booster.h"
#include "Delvik/Systems/Data/Models/Instrument.h"
#include "Delvik/Systems/Data/Models/InstrumentsState.h"
#include "Delvik/Systems/Data/Models/MapState.h"
#include "Delvik/Systems/Data/Models/PlayerState.h"

#include <gtest/gtest.h>

namespace {
using namespace Delvik::Systems::Data::Models;

TEST(MapStateTest, IndexPutsTheLayerLast) {
    MapState map;
    map.width = 3;
    map.height = 2;
    map.depth = 2;
    EXPECT_EQ(map.GetIndex(0, 0, 0), 0);
    EXPECT_EQ(map.GetIndex(0, 1, 0), 3);
    EXPECT_EQ(map.GetIndex(0, 0, 1), 6);
    // The index is x + y * width + depth * width * height: 2 + 1 * 3 + 1 * 6 = 11, the last of the
    // 12 cells.
    EXPECT_EQ(map.GetIndex(Cell{.depth = 1, .x = 2, .y = 1}), 11);
    // Upper bounds are exclusive: depth 2 is already outside a map of two layers. Contains has to
    // reject negative values too, since an index computed from them could land on another cell.
    EXPECT_FALSE(map.Contains({.depth = 2, .x = 0, .y = 0}));
    EXPECT_FALSE(map.Contains({.depth = 0, .x = 3, .y = 0}));
    EXPECT_FALSE(map.Contains({.depth = 0, .x = 0, .y = -1}));
    EXPECT_TRUE(map.Contains({.depth = 1, .x = 2, .y = 1}));
}

TEST(BlockTypeTest, CustomPrefabNoneOrEmptyMeansNone) {
    struct Case {
        const char* customPrefab;
        bool has;
    };
    // The comparison is case sensitive, so "None" is taken as the name of a prefab while "none"
    // means there is none.
    for (const auto& c : {Case{"", false}, Case{"none", false}, Case{"Chest", true}, Case{"None", true}}) {
        BlockType type;
        type.customPrefab = c.customPrefab;
        EXPECT_EQ(type.HasCustomPrefab(), c.has) << '"' << c.customPrefab << '"';
    }
}

TEST(RecordJsonTest, NewRecordsStartEmptyAndMissingKeysKeepDefaults) {
    const PlayerState fresh;
    EXPECT_EQ(fresh.gold, 0);
    EXPECT_EQ(fresh.diamonds, 0);
    EXPECT_TRUE(fresh.visitedBlocks.empty());
    EXPECT_TRUE(fresh.completedTutorials.empty());
    const Instrument instrument;
    EXPECT_TRUE(instrument.levels.empty());
    EXPECT_TRUE(instrument.perks.empty());

    // Comparing the whole text also fixes the key order, gold before diamonds, and the compact
    // form without spaces.
    EXPECT_EQ(Engine::ToJsonText(PlayerState{5, 2, {"dirt"}, {}}),
              R"({"gold":5,"diamonds":2,"visitedBlocks":["dirt"],"completedTutorials":[]})");
    const auto partial = Engine::FromJsonText<InstrumentState>(R"({"instrumentId":"shovel","level":3})");
    EXPECT_EQ(partial.instrumentId, "shovel");
    EXPECT_FALSE(partial.isAvailable);
    EXPECT_EQ(partial.level, 3);
    EXPECT_TRUE(partial.perkStates.empty());
    // A missing key is tolerated, but a key with a value of the wrong type throws instead of
    // falling back to the default.
    EXPECT_THROW(Engine::FromJsonText<PlayerState>(R"({"gold":"lots"})"), nlohmann::json::exception);
}

TEST(RecordJsonTest, MapLayoutTellsAbsentMainPrefabFromEmpty) {
    // The distinction has to survive parsing because MapLoader substitutes "Cube" for an absent
    // key and keeps an empty string as it is.
    const auto absent = Engine::FromJsonText<BlockMapData>(R"({"width":8,"height":8,"layers":[]})");
    EXPECT_FALSE(absent.mainPrefab.has_value());
    const auto empty = Engine::FromJsonText<BlockMapData>(R"({"width":8,"height":8,"mainPrefab":""})");
    ASSERT_TRUE(empty.mainPrefab.has_value());
    EXPECT_EQ(*empty.mainPrefab, "");

    const auto layout = Engine::FromJsonText<BlockMapData>(
        R"({"width":2,"height":3,"mainPrefab":"Cube","layers":[{"mainBlockId":"dirt",
            "additionalBlocks":[{"blockId":"chest","coordinates":[{"x":1,"y":2}]}]}]})");
    ASSERT_EQ(layout.layers.size(), 1u);
    ASSERT_EQ(layout.layers[0].additionalBlocks.size(), 1u);
    EXPECT_EQ(layout.layers[0].additionalBlocks[0].coordinates, (std::vector<GridPoint>{{1, 2}}));
    // A round trip through text must keep the nested layers, not just the top level fields.
    EXPECT_EQ(Engine::FromJsonText<BlockMapData>(Engine::ToJsonText(layout)).layers[0].mainBlockId, "dirt");
}

}  // namespace
