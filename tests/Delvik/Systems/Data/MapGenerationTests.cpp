/*
 * Writes small map layouts as JSON through the fixture, loads them with MapLoader and checks the
 * resulting grid, the log and the initial state that MapService derives from the same layout. The
 * fixture constructor supplies the block types, while a test has to write its own map before
 * loading it. Layers are compared as short strings, so one expectation covers all twelve cells.
 * Durability tables do not come from a file but go straight into CreateInitialState.
 */
#include "Delvik/Systems/Data/DataFixture.h"
#include "Delvik/Systems/Data/Loaders/JsonResourceLoader.h"
#include "Delvik/Systems/Data/Loaders/MapLoader.h"
#include "Delvik/Systems/Services/MapService.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using namespace Delvik::Systems::Data;
using Delvik::Systems::Services::MapService;
using Loaders::MapLoader;
using Models::BlockDurability;
using Models::Cell;

// Three types on a 4 x 3 map: enough to tell cells apart after a layer is generated.
constexpr const char* Types = R"({"blockTypes": [
    {"id": "dirt", "durabilityMultiplier": 1.5, "goldReward": 1},
    {"id": "stone", "durabilityMultiplier": 2, "goldReward": 3},
    {"id": "chest", "durabilityMultiplier": 7, "isItem": true}]})";

class MapGenerationTest : public Testing::DataFixture {
protected:
    // The layout file stays unwritten here; the bad layout test relies on its absence for its
    // first expectation.
    MapGenerationTest() { Write(Loaders::BlocksLoader::TypesFile, Types); }

    // `extra` is pasted directly before "layers", so it must be empty or end with its own comma.
    // An empty string leaves the mainPrefab key out altogether.
    void WriteMap(const std::string& layers, const std::string& extra = R"("mainPrefab": "Cube",)") {
        Write(MapLoader::MapFile,
              R"({"width": 4, "height": 3, )" + extra + R"( "layers": [)" + layers + "]}");
    }

    // The type id of every cell of `layer`, x outer, "-" for none.
    static std::string LayerIds(const MapLoader::MapData& map, int layer) {
        std::string out;
        for (int x = 0; x < map.Width; ++x) {
            for (int y = 0; y < map.Height; ++y) {
                // The matrix is addressed layer first, then x, then y. A cell is shown by the
                // first letter of its id, so the ids in `Types` need different initials to stay
                // distinguishable.
                const auto& type = map.WorldMatrix.At({layer, x, y});
                out += type ? type->id.substr(0, 1) : "-";
            }
            out += x + 1 < map.Width ? " " : "";
        }
        return out;
    }
};

TEST_F(MapGenerationTest, MainTypeFillsTheLayerAndAdditionalBlocksOverwriteInListOrder) {
    WriteMap(R"({"mainBlockId": "dirt", "additionalBlocks": [
                    {"blockId": "stone", "coordinates": [{"x": 0, "y": 0}, {"x": 3, "y": 2}, {"x": 1, "y": 1}]},
                    {"blockId": "chest", "coordinates": [{"x": 1, "y": 1}]},
                    {"blockId": "", "coordinates": [{"x": 2, "y": 0}, {"x": 2, "y": 1}]}]})");
    const auto map = MapLoader::LoadMap();
    EXPECT_EQ(map.Depth, 1);
    EXPECT_EQ(map.Width, 4);
    EXPECT_EQ(map.Height, 3);
    // Cell 1,1 is named by both stone and chest, and the later entry wins, so column 1 reads
    // "dcd". The empty id clears 2,0 and 2,1 after dirt had filled them, so column 2 reads "--d".
    EXPECT_EQ(LayerIds(map, 0), "sdd dcd --d dds");
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 0);
}

TEST_F(MapGenerationTest, UnknownOrEmptyIdsLeaveEmptyCellsAndOnlyUnknownOnesWarn) {
    WriteMap(
        R"({"mainBlockId": "", "additionalBlocks": [{"blockId": "stone", "coordinates": [{"x": 0, "y": 1}]}]},
                {"mainBlockId": "stone"},
                {"mainBlockId": "stone", "additionalBlocks": [{"blockId": "lava", "coordinates": [{"x": 3, "y": 0}]}]},
                {"mainBlockId": "granite", "additionalBlocks": [{"blockId": "dirt", "coordinates": [{"x": 2, "y": 2}]}]})");
    const auto map = MapLoader::LoadMap();
    EXPECT_EQ(LayerIds(map, 0), "-s- --- --- ---");
    // The unknown id lava does not keep the main type: cell 3,0 loses its stone, just as an empty
    // id would have cleared it.
    EXPECT_EQ(LayerIds(map, 2), "sss sss sss -ss");
    EXPECT_EQ(LayerIds(map, 3), "--- --- --d ---");
    // One warning is for lava and one for granite. The empty main id of layer 0 is a legal way to
    // ask for an empty layer and adds none. The layer number in the message counts from zero.
    ASSERT_EQ(log.Count(Engine::LogLevel::Warning), 2);
    EXPECT_EQ(log.CountContaining(Engine::LogLevel::Warning, "Additional block type lava not found!"), 1);
    EXPECT_EQ(log.CountContaining(Engine::LogLevel::Warning, "Main block type granite not found in layer 3"),
              1);
}

TEST_F(MapGenerationTest, CoordinatesOutsideTheLayerAreSkippedSilently) {
    // The points miss by one on each side: x = 4 equals the width and y = 3 the height. The last
    // point, 3,2, is inside and shows that bad neighbours in the list do not stop the rest.
    WriteMap(R"({"mainBlockId": "dirt", "additionalBlocks": [{"blockId": "stone", "coordinates": [
                    {"x": -1, "y": 0}, {"x": 4, "y": 0}, {"x": 0, "y": 3}, {"x": 0, "y": -1}, {"x": 3, "y": 2}]}]})");
    const auto map = MapLoader::LoadMap();
    EXPECT_EQ(LayerIds(map, 0), "ddd ddd ddd dds");
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(MapGenerationTest, MainPrefabFallsBackOnlyWhenAbsent) {
    struct Case {
        const char* extra;
        const char* prefab;
    };
    for (const auto& c : {Case{"", "Cube"}, Case{R"("mainPrefab": "",)", ""},
                          Case{R"("mainPrefab": "Rounded",)", "Rounded"}}) {
        // The layout is rewritten in each pass, so LoadMap has to read it afresh; a result kept
        // from the first pass would fail the later cases.
        WriteMap(R"({"mainBlockId": "dirt"})", c.extra);
        EXPECT_EQ(MapLoader::LoadMap().MainPrefab, c.prefab) << c.extra;
    }
}

TEST_F(MapGenerationTest, BadLayoutsFailInsteadOfBuildingAGrid) {
    EXPECT_THROW(MapLoader::LoadMap(), Loaders::InvalidOperationError);  // no layout file
    Write(MapLoader::MapFile, R"({"width": -4, "height": 3, "layers": [{"mainBlockId": "dirt"}]})");
    EXPECT_THROW(MapLoader::LoadMap(), Loaders::InvalidOperationError);

    // A default layout has no layers, hence depth 0, yet it still carries a size of 8 x 8 and gets
    // the fallback prefab.
    const auto empty = MapLoader::BuildMap({}, nullptr);
    EXPECT_EQ(empty.MainPrefab, "Cube");
    EXPECT_EQ(empty.Depth, 0);
    EXPECT_EQ(empty.Width, 8);
    EXPECT_EQ(empty.Height, 8);
}

TEST_F(MapGenerationTest, HealthComesFromTheLayersDurabilityEntryAndItemsHaveOne) {
    std::string layers;
    for (int z = 0; z < 12; ++z) {
        layers +=
            std::string(z ? "," : "") +
            R"({"mainBlockId": "dirt", "additionalBlocks": [{"blockId": "chest", "coordinates": [{"x": 1, "y": 2}]},
                                                                   {"blockId": "", "coordinates": [{"x": 3, "y": 0}]}]})";
    }
    WriteMap(layers);
    // The entries are out of order on purpose of the lookup: a layer takes the entry with the
    // highest start not above it. Layers 0 to 9 use 5 and layers 10 and 11 use 20.
    const std::vector<BlockDurability> table{{10, 20.0f}, {0, 5.0f}};
    const auto state = MapService::CreateInitialState(table);
    ASSERT_EQ(state->depth, 12);
    EXPECT_EQ(state->width, 4);
    EXPECT_EQ(state->height, 3);
    EXPECT_EQ(state->mainPrefab, "Cube");
    // Fatal, like the depth check, because the loop below indexes the vector directly.
    ASSERT_EQ(state->blockStates.size(), 12u * 4u * 3u);

    struct Case {
        Cell cell;
        const char* type;
        float health;
    };
    // Health is the layer's durability times the type's multiplier: 5 * 1.5 = 7.5 and 20 * 1.5 =
    // 30. A chest is an item and gets 1 at both depths, whatever its multiplier of 7.
    for (const auto& c :
         {Case{{0, 0, 0}, "dirt", 7.5f}, Case{{9, 2, 1}, "dirt", 7.5f}, Case{{10, 0, 0}, "dirt", 30.0f},
          Case{{11, 3, 2}, "dirt", 30.0f}, Case{{0, 1, 2}, "chest", 1.0f}, Case{{10, 1, 2}, "chest", 1.0f}}) {
        // GetIndex takes x, y, depth, whereas Cell lists its depth first, so the fields are passed
        // by name.
        const auto& block =
            state->blockStates[static_cast<std::size_t>(state->GetIndex(c.cell.x, c.cell.y, c.cell.depth))];
        SCOPED_TRACE(testing::Message() << "cell " << c.cell.depth << "," << c.cell.x << "," << c.cell.y);
        EXPECT_EQ(block.blockType, c.type);
        EXPECT_TRUE(block.isAlive);
        EXPECT_FLOAT_EQ(block.health, c.health);
        EXPECT_FLOAT_EQ(block.maxHealth, c.health);
    }
    const auto& none = state->At({5, 3, 0});
    EXPECT_TRUE(none.blockType.empty());
    EXPECT_FALSE(none.isAlive);
    EXPECT_EQ(none.health, 0.0f);
    EXPECT_EQ(none.maxHealth, 0.0f);
}

TEST_F(MapGenerationTest, ADurabilityTableThatMissesLayerZeroFails) {
    WriteMap(R"({"mainBlockId": "dirt"}, {"mainBlockId": "dirt"})");
    // The table starts at layer 1, so layer 0 has no entry at or above it to fall back on. An
    // empty table fails the same way.
    const std::vector<BlockDurability> table{{1, 5.0f}};
    EXPECT_THROW(MapService::CreateInitialState(table), Loaders::InvalidOperationError);
    EXPECT_THROW(MapService::CreateInitialState({}), Loaders::InvalidOperationError);
}

}  // namespace
