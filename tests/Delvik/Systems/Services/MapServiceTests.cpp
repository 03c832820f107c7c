/*
 * Drives MapService over a small map whose data files the fixture writes, and checks its queries,
 * changes, events and saves. The fixture subscribes to the events but leaves Initialize() to each
 * test, because some need a service without a map and others must store a save first. Tests change
 * cells either through the service, which redraws them, or directly in the current state, which is
 * quicker for clearing whole layers. What was saved is checked by reading the stored header or by
 * starting a second service on the same storage.
 */
#include "Delvik/Systems/Services/MapService.h"

#include "Delvik/Systems/Data/Loaders/BlocksLoader.h"
#include "Delvik/Systems/Data/Loaders/MapLoader.h"
#include "Delvik/Systems/Services/ServicesFixture.h"
#include "Delvik/Systems/Services/StorageService.h"
#include "Delvik/Systems/Utils/Base64.h"
#include "Delvik/Systems/Utils/MapStateExtensions.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {
using namespace Delvik::Systems;
using Data::Models::BlockState;
using Data::Models::GridPoint;
using Data::Models::MapState;
using Services::MapService;
using Services::StorageService;
using Utils::FromBase64;
using Utils::MapStateExtensions;
using Utils::ToBase64;

// 3 x 2 cells, 12 layers: dirt above, stone from layer 6 (tougher), a chest in layer 2 at (1, 1).
class MapServiceTest : public Testing::ServicesFixture {
protected:
    // The service member already exists when this body runs, so the files only have to be in place
    // before a test calls Initialize(). The handlers are attached here for the same reason: the
    // update raised by Initialize() is recorded too.
    MapServiceTest() {
        Write(Data::Loaders::BlocksLoader::TypesFile, R"({"blockTypes": [
            {"id": "dirt", "durabilityMultiplier": 1},
            {"id": "stone", "durabilityMultiplier": 2},
            {"id": "chest", "durabilityMultiplier": 1, "isItem": true}]})");
        // Given out of order: the service sorts it.
        Write(Data::Loaders::BlocksLoader::DurabilityFile,
              R"({"blocksDurability": [{"depth": 6, "durability": 10}, {"depth": 0, "durability": 5}]})");
        std::string layers;
        // Each layer is filled with its main block, and the chest then takes one cell of layer 2.
        // Layer 6 starts both the stone and the second durability entry, so one boundary tests
        // both.
        for (int z = 0; z < 12; ++z) {
            layers += z ? "," : "";
            layers += z < 6 ? R"({"mainBlockId": "dirt")" : R"({"mainBlockId": "stone")";
            if (z == 2)
                layers +=
                    R"(, "additionalBlocks": [{"blockId": "chest", "coordinates": [{"x": 1, "y": 1}]}])";
            layers += "}";
        }
        Write(Data::Loaders::MapLoader::MapFile, R"({"width": 3, "height": 2, "layers": [)" + layers + "]}");
        service.OnStateUpdate.Subscribe([this] { events.push_back("update"); });
        service.OnStateReset.Subscribe([this] { events.push_back("reset"); });
    }

    // Usable only after Initialize() has given the service a map.
    MapState& map() { return *service.CurrentState(); }
    // The order is depth, x, y, as in GetBlockState() and ReplaceBlock(). UpdateBlockState() takes
    // x, y, depth instead, and since all are plain integers the compiler accepts a mix-up.
    BlockState& cell(int depth, int x, int y) { return map().At({.depth = depth, .x = x, .y = y}); }
    // Kills the layers from "from" up to but not including "to", sparing cells for which keep
    // returns true. It writes straight into the state, so it raises no event and redraws nothing.
    // Type and maximum health stay, which lets whole maps be compared after a load.
    void KillLayers(int from, int to, std::function<bool(int, int)> keep = {}) {
        for (int z = from; z < to; ++z) {
            for (int x = 0; x < 3; ++x) {
                for (int y = 0; y < 2; ++y) {
                    if (keep && keep(x, y)) continue;
                    cell(z, x, y).isAlive = false;
                    cell(z, x, y).health = 0.0f;
                }
            }
        }
    }
    // What the stored save says about its window: start and count.
    static std::pair<std::int32_t, std::int32_t> StoredWindow() {
        // The header has the version in byte 0, the start layer in bytes 1 to 4 and the layer
        // count in bytes 5 to 8. The numbers are not aligned, hence memcpy; at() throws if the
        // text is too short to reach them.
        const auto bytes = FromBase64(StorageService::GetString(MapService::PrefMapState, ""));
        std::int32_t start, count;
        std::memcpy(&start, &bytes.at(1), 4);
        std::memcpy(&count, &bytes.at(5), 4);
        return {start, count};
    }
    // The expected untouched map, built without a service from the same two durabilities as the
    // file, again out of order. Comparing with it shows that a map is fresh; the actual numbers
    // are checked in the first test.
    static MapState Fresh() {
        return *MapService::CreateInitialState(
            std::vector<Data::Models::BlockDurability>{{6, 10.0f}, {0, 5.0f}});
    }

    MapService service{renderer};
    std::vector<std::string> events;
};

TEST_F(MapServiceTest, WithoutASaveTheInitialMapStandsAndOneUpdateIsRaised) {
    service.Initialize();
    EXPECT_EQ(events, std::vector<std::string>{"update"});
    EXPECT_EQ(map().blockStates, Fresh().blockStates);
    // Health is the layer's durability times the type's multiplier: 5 * 1 for dirt in layer 5, and
    // 10 * 2 = 20 for stone in layer 6, where the second entry begins. The chest is an item and
    // has 1, although its layer's durability is 5.
    EXPECT_EQ(cell(5, 0, 0), (BlockState{"dirt", true, 5.0f, 5.0f}));
    EXPECT_EQ(cell(6, 0, 0), (BlockState{"stone", true, 20.0f, 20.0f}));
    EXPECT_EQ(cell(2, 1, 1), (BlockState{"chest", true, 1.0f, 1.0f}));
}

TEST_F(MapServiceTest, FirstLivingLayerCountsItemsOnlyWhenAsked) {
    service.Initialize();
    // Asking before the layers are killed matters: an answer of 0 remembered past direct writes to
    // the state would fail the checks below.
    EXPECT_EQ(service.GetFirstAliveLayer(false), 0);

    KillLayers(0, 2);
    KillLayers(2, 3, [](int x, int y) { return x == 1 && y == 1; });  // only the chest lives
    EXPECT_EQ(service.GetFirstAliveLayer(false), 3);
    EXPECT_EQ(service.GetFirstAliveLayer(true), 2);

    KillLayers(0, 12);
    // 0 is also the answer for a map with nothing alive, so callers cannot conclude from it that
    // layer 0 has a living block.
    EXPECT_EQ(service.GetFirstAliveLayer(false), 0);
    EXPECT_EQ(service.GetFirstAliveLayer(true), 0);
    // A cleared map saves its bottom layers, so that loading clears every layer above them.
    service.Save();
    // 12 layers less the 5 saved gives a start of 7. Starting at the 0 answered above would save
    // the dead layers 0 to 4 and bring layers 5 to 11 back to life on loading.
    EXPECT_EQ(StoredWindow(), std::make_pair(7, 5));
    MapService again{renderer};
    again.Initialize();
    for (const auto& cell : again.CurrentState()->blockStates) EXPECT_FALSE(cell.isAlive);
}

// The answer is remembered between changes: after every kind of change made through the service, around
// the first living layers (cells dying, coming back above, turned into an item or out of one), it must be
// what a walk through the whole map says.
TEST_F(MapServiceTest, FirstLivingLayerFollowsEveryChangeMadeThroughTheService) {
    service.Initialize();
    // The slow reference answer: depth is the outer loop, so the first hit is in the shallowest
    // layer. It knows items by the name "chest", the only item type in the fixture's data, and
    // returns 0 for a dead map as the service does.
    const auto walk = [&](bool items) {
        for (int z = 0; z < map().depth; ++z)
            for (int x = 0; x < map().width; ++x)
                for (int y = 0; y < map().height; ++y) {
                    const auto& c = cell(z, x, y);
                    if (c.isAlive && (items || c.blockType != "chest")) return z;
                }
        return 0;
    };
    const auto types = service.GetBlockTypes();
    // The result of the search is dereferenced unchecked, so the id must be one of the fixture's
    // types.
    const auto typeNamed = [&](const char* id) {
        return *std::find_if(types.begin(), types.end(), [&](const auto& t) { return t->id == id; });
    };
    // A fixed seed makes a failing change number reproducible.
    std::mt19937 rng(11);
    for (int change = 0; change < 3000; ++change) {
        // A reset swaps in a whole new map, so an answer remembered from the old one must go as
        // well.
        if (change == 2000) service.ResetState();
        const int around = walk(false);
        // Changes fall from two layers above the first living one to one below it, where they can
        // move the answer. Clamping keeps them in the map: around 0, a draw of -2 still gives
        // layer 0.
        const int depth = std::clamp(around + std::uniform_int_distribution<int>(-2, 1)(rng), 0, 11);
        const int x = std::uniform_int_distribution<int>(0, 2)(rng);
        const int y = std::uniform_int_distribution<int>(0, 1)(rng);
        const int kind = std::uniform_int_distribution<int>(0, 9)(rng);
        // Six kinds in ten kill a cell and two bring one back as dirt, so the living layer tends
        // to move down but also jumps up again. The last two retype a cell without touching its
        // life: a living block turned into a chest leaves only the count without items.
        if (kind < 6) {
            service.UpdateBlockState(x, y, depth, BlockState{cell(depth, x, y).blockType, false, 0.0f, 5.0f});
        } else if (kind < 8) {
            service.UpdateBlockState(x, y, depth, BlockState{"dirt", true, 5.0f, 5.0f});
        } else {
            service.ReplaceBlock(depth, x, y, typeNamed(kind == 8 ? "chest" : "stone"));
        }
        ASSERT_EQ(service.GetFirstAliveLayer(false), walk(false)) << "change " << change;
        ASSERT_EQ(service.GetFirstAliveLayer(true), walk(true)) << "change " << change;
    }
}

TEST_F(MapServiceTest, AliveBlocksRunXThenYAndSkipItemsDeadCellsAndLayersOutsideTheMap) {
    service.Initialize();
    // Three cells stay alive, all at y = 1, and the chest at x = 1 sits between the two blocks.
    // The answer must skip it and still list x = 0 before x = 2.
    KillLayers(2, 3,
               [](int x, int y) { return (x == 2 && y == 1) || (x == 0 && y == 1) || (x == 1 && y == 1); });
    EXPECT_EQ(service.GetAliveBlocks(2), (std::vector<GridPoint>{{0, 1}, {2, 1}}));
    EXPECT_TRUE(service.GetAliveBlocks(-1).empty());
    EXPECT_TRUE(service.GetAliveBlocks(12).empty());
}

TEST_F(MapServiceTest, QueriesWithoutAMapOrOutsideItAnswerNothing) {
    EXPECT_FALSE(service.GetBlockState(0, 0, 0));
    EXPECT_TRUE(service.GetAliveBlocks(0).empty());
    EXPECT_EQ(service.GetFirstAliveLayer(true), 0);
    EXPECT_TRUE(service.GetBlockTypes().empty());
    // With no map there is nothing to write, and a save must not leave an empty record that the
    // next start would try to load.
    service.Save();
    EXPECT_FALSE(StorageService::GetString(MapService::PrefMapState));

    service.Initialize();
    // Each row, as depth, x, y, breaks one bound. Depth 12, x 3 and y 2 are the first values past
    // the end, so they catch a comparison that is off by one.
    for (auto [d, x, y] : {std::tuple{-1, 0, 0}, {12, 0, 0}, {0, 3, 0}, {0, 0, 2}, {0, -1, 0}}) {
        EXPECT_FALSE(service.GetBlockState(d, x, y)) << d << ',' << x << ',' << y;
    }
    EXPECT_EQ(service.GetBlockType(""), nullptr);
    EXPECT_EQ(service.GetBlockType("obsidian"), nullptr);
    EXPECT_EQ(service.GetBlockType("stone")->durabilityMultiplier, 2.0f);
    std::vector<std::string> ids;
    for (const auto& type : service.GetBlockTypes()) ids.push_back(type->id);
    EXPECT_EQ(ids, (std::vector<std::string>{"dirt", "stone", "chest"}));
}

TEST_F(MapServiceTest, UpdateBlockStateStoresTheCellRedrawsItAndRaisesOncePerCall) {
    service.Initialize();
    events.clear();
    auto state = *service.GetBlockState(4, 2, 1);
    state.health = 1.5f;
    service.UpdateBlockState(2, 1, 4, state);
    // The same state again changes nothing in the cell, yet it still counts as a call: it raises
    // and redraws a second time.
    service.UpdateBlockState(2, 1, 4, state);

    EXPECT_EQ(cell(4, 2, 1), state);
    EXPECT_EQ(events, (std::vector<std::string>{"update", "update"}));
    ASSERT_EQ(renderer->replaced.size(), 2u);
    EXPECT_EQ(renderer->replaced[0].depth, 4);
    EXPECT_EQ(renderer->replaced[0].x, 2);
    EXPECT_EQ(renderer->replaced[0].y, 1);
    EXPECT_EQ(renderer->replaced[0].typeId, "dirt");
    EXPECT_EQ(renderer->replaced[0].state, state);

    service.UpdateBlockState(3, 0, 4, state);  // x past the map
    EXPECT_EQ(events.size(), 2u);
    EXPECT_TRUE(world.log().Contains("UpdateBlockState outside the map"));
}

TEST_F(MapServiceTest, ReplaceBlockChangesOnlyTheTypeAndRaisesNothing) {
    service.Initialize();
    events.clear();
    auto damaged = *service.GetBlockState(1, 0, 0);
    damaged.health = 2.0f;
    service.UpdateBlockState(0, 0, 1, damaged);
    // Drops the update raised by damaging the cell, so that whatever is left afterwards would come
    // from ReplaceBlock().
    events.clear();

    service.ReplaceBlock(1, 0, 0, service.GetBlockType("stone"));

    // The damaged dirt had 2 of 5 health, and both numbers survive; the stone's multiplier is not
    // applied to them. The cell is redrawn all the same, which the last check shows.
    EXPECT_EQ(cell(1, 0, 0), (BlockState{"stone", true, 2.0f, 5.0f}));
    EXPECT_EQ(cell(1, 1, 0).blockType, "dirt");
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(renderer->replaced.back().typeId, "stone");
}

TEST_F(MapServiceTest, ASaveHoldsFiveLayersFromTheFirstLivingOneAndFewerNearTheBottom) {
    service.Initialize();
    KillLayers(0, 4);
    service.Save();
    EXPECT_EQ(StoredWindow(), std::make_pair(4, 5));

    // From layer 9 only layers 9, 10 and 11 are left, so the count drops to 3 and the start does
    // not move up. The damaged stone in layer 10 proves that health comes from the save and not
    // from the initial map.
    KillLayers(4, 9);
    cell(10, 2, 0).health = 3.0f;
    service.Save();
    EXPECT_EQ(StoredWindow(), std::make_pair(9, 3));

    MapService restored{renderer};
    restored.Initialize();
    EXPECT_EQ(restored.CurrentState()->blockStates, map().blockStates);
}

TEST_F(MapServiceTest, ResetSavesTheFreshMapThenRaisesUpdateBeforeReset) {
    service.Initialize();
    KillLayers(0, 7);
    service.Save();
    const auto before = service.CurrentState();
    events.clear();

    service.ResetState();

    EXPECT_EQ(events, (std::vector<std::string>{"update", "reset"}));
    // The reset installs a new state object, so a pointer kept from before it does not lead to the
    // current map.
    EXPECT_NE(service.CurrentState(), before);
    EXPECT_EQ(map().blockStates, Fresh().blockStates);
    // The save made above started at layer 7. A start of 0 can only come from ResetState() saving
    // by itself.
    EXPECT_EQ(StoredWindow(), std::make_pair(0, 5));
}

TEST_F(MapServiceTest, ASaveNamingATypeTheDataNoLongerHasLeavesThoseCellsEmpty) {
    MapState played = Fresh();
    // Only the type is unknown; health 2 of 5 is valid. The cell is therefore emptied with a
    // warning, while the rest of the save is used.
    played.At({.depth = 0, .x = 1, .y = 0}).blockType = "obsidian";
    played.At({.depth = 0, .x = 1, .y = 0}).health = 2.0f;
    StorageService::SetString(MapService::PrefMapState, MapStateExtensions::ToByteBase64(played, 0, 5));

    service.Initialize();

    EXPECT_EQ(cell(0, 1, 0), BlockState{});
    EXPECT_EQ(cell(0, 0, 0), (BlockState{"dirt", true, 5.0f, 5.0f}));
    EXPECT_EQ(world.log().CountContaining(Engine::LogLevel::Warning, "obsidian"), 1);
}

// Each damaged save is refused as a whole: logged, the fresh map stands, and the level goes on.
TEST_F(MapServiceTest, DamagedSavesAreLoggedAndLeaveTheFreshMap) {
    MapState played = Fresh();
    played.At({.depth = 2, .x = 0, .y = 0}).health = 3.0f;
    // A layer has 3 * 2 = 6 cells, so the first 12 are layers 0 and 1. They must be dead for the
    // last check, as loading a window that starts at 2 clears all above it.
    for (auto& c : played.blockStates) {
        if (&c - played.blockStates.data() < 12) c = {c.blockType, false, 0.0f, c.maxHealth};
    }
    const std::string good = MapStateExtensions::ToByteBase64(played, 2, 5);
    const auto goodBytes = FromBase64(good);
    // Header 10 bytes, then "dirt", "chest" and "stone" with their length bytes.
    const std::size_t firstRecord = 10 + 5 + 6 + 6;
    ASSERT_EQ(goodBytes[9], 3);
    // Works on a copy, so each case carries its own damage and no other.
    auto patched = [&](std::function<void(std::vector<std::uint8_t>&)> change) {
        auto bytes = goodBytes;
        change(bytes);
        return ToBase64(bytes);
    };
    auto putI32 = [](std::vector<std::uint8_t>& b, std::size_t at, std::int32_t v) {
        std::memcpy(&b[at], &v, 4);
    };
    auto putF32 = [](std::vector<std::uint8_t>& b, std::size_t at, float v) { std::memcpy(&b[at], &v, 4); };

    struct Case {
        const char* name;
        std::string text;
        const char* expected;
    };
    // The offsets follow the header and the first record: palette index at +0, health at +1,
    // maximum at +5. The palette has 3 entries, so index 3 is the first invalid one. 11 layers
    // from start 2 would end at 13 in a map of 12. Cutting at 13 bytes stops after two letters of
    // "dirt". Six bytes of 0xFF keep announcing another length byte.
    const std::vector<Case> cases = {
        {"not Base64", "BAAA*AAB", "not a valid Base-64"},
        {"empty text", "", "end of the stream"},
        {"version 3", patched([](auto& b) { b[0] = 3; }), "Unsupported map state version 3"},
        {"truncated records", patched([](auto& b) { b.resize(b.size() - 4); }), "end of the stream"},
        {"truncated palette", ToBase64(std::span(goodBytes).first(13)), "end of the stream"},
        {"trailing bytes", patched([](auto& b) { b.push_back(0); }), "after its last cell"},
        {"palette index past the palette", patched([&](auto& b) { b[firstRecord] = 3; }), "palette index 3"},
        {"layer count past the map", patched([&](auto& b) { putI32(b, 5, 11); }),
         "outside a map of depth 12"},
        {"negative start layer", patched([&](auto& b) { putI32(b, 1, -1); }), "outside a map of depth 12"},
        {"negative health", patched([&](auto& b) { putF32(b, firstRecord + 1, -1.0f); }), "health -1"},
        {"health above maximum", patched([&](auto& b) { putF32(b, firstRecord + 1, 6.0f); }),
         "health 6 outside 0..5"},
        {"NaN health", patched([&](auto& b) { putF32(b, firstRecord + 1, std::nanf("")); }), "health nan"},
        {"infinite maximum", patched([&](auto& b) {
             // Both numbers are made infinite because health would otherwise fail simply for being
             // above its maximum. This way the limit itself has to be refused.
             putF32(b, firstRecord + 1, std::numeric_limits<float>::infinity());
             putF32(b, firstRecord + 5, std::numeric_limits<float>::infinity());
         }),
         "outside 0..inf"},
        {"overlong id length", patched([](auto& b) { std::fill(b.begin() + 10, b.begin() + 16, 0xFF); }),
         "7-bit"},
    };
    // Every refused text stays kept: a later, different refused map takes the next numbered key.
    std::vector<std::pair<std::string, std::string>> kept;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        world.log().Clear();
        events.clear();
        StorageService::SetString(MapService::PrefMapState, c.text);
        // A new service per case, so the map it ends with comes from this load alone.
        MapService loaded{renderer};
        loaded.OnStateUpdate.Subscribe([this] { events.push_back("update"); });

        loaded.Initialize();

        EXPECT_EQ(loaded.CurrentState()->blockStates, Fresh().blockStates);
        EXPECT_EQ(events, std::vector<std::string>{"update"});
        EXPECT_EQ(world.log().CountContaining(Engine::LogLevel::Error, "load map state err: "), 1);
        EXPECT_TRUE(world.log().Contains(c.expected))
            << (world.log().Lines().empty() ? "" : world.log().Lines().back().text);
        // The refused text is kept aside before the fresh map's first save replaces it.
        const std::string key =
            kept.empty() ? "map_state.damaged" : fmt::format("map_state.damaged.{0}", kept.size() + 1);
        // The first refused text is under the plain key, the second under ".2", the third under
        // ".3".
        EXPECT_EQ(StorageService::GetString(key, ""), c.text);
        EXPECT_TRUE(world.log().Contains("kept aside as " + key));
        kept.emplace_back(key, c.text);
        loaded.Save();
        for (const auto& [k, text] : kept) EXPECT_EQ(StorageService::GetString(k, ""), text) << k;
    }
    // The undamaged text must load, which shows that the refusals above came from the patches and
    // not from the text they were based on.
    StorageService::SetString(MapService::PrefMapState, good);
    MapService loaded{renderer};
    loaded.Initialize();
    EXPECT_EQ(loaded.CurrentState()->blockStates, played.blockStates);
}

}  // namespace
