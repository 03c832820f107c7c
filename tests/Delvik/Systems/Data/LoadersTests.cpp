/*
 * Exercises the loaders on files written into a temporary resource root, and the caches that hold
 * pictures and templates. Two rules are told apart by writing a file, loading, rewriting and
 * loading again: block types and named assets keep their first answer, a miss included, while
 * durability and boosters follow the file. Kept answers are compared by pointer or address, and
 * repeated lookups are counted by log lines or recorded calls. The fixture empties the loaders'
 * caches around each test; AssetCacheTest builds a cache of its own and needs no fixture.
 */
#include "Delvik/Systems/Data/DataFixture.h"
#include "Delvik/Systems/Data/Loaders/AssetCache.h"
#include "Delvik/Systems/Data/Loaders/BlocksLoader.h"
#include "Delvik/Systems/Data/Loaders/BoostersLoader.h"
#include "Delvik/Systems/Data/Loaders/InstrumentsLoader.h"
#include "Delvik/Systems/Data/Loaders/JsonResourceLoader.h"

#include "engine/Render/Texture.h"
#include "engine/UI/Sprite.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {
using namespace Delvik::Systems::Data;
using Loaders::BlocksLoader;

class LoadersTest : public Testing::DataFixture {};

TEST_F(LoadersTest, MissingFileNamesItsPathAndBadTextFailsWithTheParser) {
    try {
        // The fixture starts with no data files, so this load and the two after the catch find
        // nothing.
        BlocksLoader::LoadBlocksDurability();
        FAIL() << "no error for a missing file";
    } catch (const Loaders::InvalidOperationError& e) {
        // The message gives the resource path, without the temporary root or the .json ending.
        EXPECT_STREQ(e.what(), "File not found at: Blocks/Data/BlocksDurability");
    }
    EXPECT_THROW(Loaders::InstrumentsLoader::LoadInstruments(), Loaders::InvalidOperationError);
    EXPECT_THROW(Loaders::BoostersLoader::LoadBoosters(), Loaders::InvalidOperationError);

    // The first text breaks off inside the array and fails to parse; the second is valid JSON with
    // a number where the id must be a string. Both errors derive from json::exception. The second
    // throw also shows that a failed load is not kept as the answer.
    Write(BlocksLoader::TypesFile, R"({"blockTypes": [ {"id": "dirt",)");
    EXPECT_THROW(BlocksLoader::LoadBlocks(), nlohmann::json::exception);
    Write(BlocksLoader::TypesFile, R"({"blockTypes": [ {"id": 7} ]})");
    EXPECT_THROW(BlocksLoader::LoadBlocks(), nlohmann::json::exception);
}

TEST_F(LoadersTest, BlockTypesAreReadOncePerProcessAndALaterDuplicateWinsInPlace) {
    Write(BlocksLoader::TypesFile, R"({"blockTypes": [
        {"id": "dirt", "goldReward": 1}, {"id": "stone", "goldReward": 3}, {"id": "dirt", "goldReward": 2}]})");
    // The second dirt overwrites the first in its slot: dirt stays at index 0 with reward 2, stone
    // stays at 1, and three records give two entries.
    const auto& first = BlocksLoader::LoadBlocks();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first.Entries()[0]->id, "dirt");
    EXPECT_EQ(first.Entries()[0]->goldReward, 2);
    EXPECT_EQ(first.Entries()[1]->id, "stone");
    EXPECT_EQ(first.Find("dirt")->goldReward, 2);
    EXPECT_EQ(first.Find("clay"), nullptr);

    // The new file is not read: the second call returns the same object, still without clay.
    Write(BlocksLoader::TypesFile, R"({"blockTypes": [{"id": "clay"}]})");
    const auto& second = BlocksLoader::LoadBlocks();
    EXPECT_EQ(&first, &second);
    EXPECT_FALSE(second.Contains("clay"));
}

TEST_F(LoadersTest, DataFilesAreReadAnewOnEveryCall) {
    // The deeper entry is written first, so a loader that sorted by depth would be caught below.
    Write(BlocksLoader::DurabilityFile, R"({"blocksDurability": [{"depth": 10, "durability": 20},
                                                                 {"depth": 0, "durability": 5}]})");
    auto table = BlocksLoader::LoadBlocksDurability();
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0].depth, 10);  // file order: sorting is the map service's
    EXPECT_FLOAT_EQ(table[1].durability, 5.0f);

    Write(Loaders::BoostersLoader::BoostersFile, R"({"boosters": [{"id": "gold", "multiplier": 2}]})");
    EXPECT_FLOAT_EQ(Loaders::BoostersLoader::LoadBoosters().boosters.at(0).multiplier, 2.0f);
    // Emptying the list between two calls shows that the first result was not kept.
    Write(Loaders::BoostersLoader::BoostersFile, R"({"boosters": []})");
    EXPECT_TRUE(Loaders::BoostersLoader::LoadBoosters().boosters.empty());
}

TEST_F(LoadersTest, DamageStagesAreOrderedByThresholdKeepingFileOrderOnTies) {
    Write(BlocksLoader::AdditionalPrefabsFile, R"({"additionalPrefabs": [
        {"prefabName": "Late", "heathLessPercent": 0.6},
        {"prefabName": "TieFirst", "heathLessPercent": 0.3},
        {"prefabName": "TieSecond", "heathLessPercent": 0.3}]})");
    // 0.6, 0.3, 0.3 must come back as 0.3, 0.3, 0.6. The two equal thresholds keep their places
    // only under a stable sort, which std::sort does not promise.
    const auto stages = BlocksLoader::LoadAdditionalPrefabs();
    ASSERT_EQ(stages.size(), 3u);
    EXPECT_EQ(stages[0].prefabName, "TieFirst");
    EXPECT_EQ(stages[1].prefabName, "TieSecond");
    EXPECT_EQ(stages[2].prefabName, "Late");
}

}  // namespace

namespace {
using Delvik::Systems::Data::Loaders::AssetCache;

TEST(AssetCacheTest, EachNameIsLoadedOnceEvenWhenItHasNoAsset) {
    std::vector<std::string> loads;
    // The cache puts the prefix before the name and passes the whole path to the loader, which
    // records each call.
    AssetCache<std::shared_ptr<int>> cache("Blocks/Textures/", [&](std::string_view path) {
        loads.emplace_back(path);
        return path == "Blocks/Textures/dirt" ? std::make_shared<int>(7) : nullptr;
    });
    const auto first = cache.Get("dirt");
    // Equal pointers mean the same object, since a second load would have made a new int.
    EXPECT_EQ(cache.Get("dirt"), first);
    EXPECT_EQ(cache.Get("lava"), nullptr);
    EXPECT_EQ(cache.Get("lava"), nullptr);
    // Four requests, two loads: the null for "lava" is remembered too. The extra parentheses keep
    // the macro from splitting its arguments at the comma inside the braces.
    EXPECT_EQ(loads, (std::vector<std::string>{"Blocks/Textures/dirt", "Blocks/Textures/lava"}));
}

TEST_F(LoadersTest, AMissingPackagedAssetAnswersNoneAndIsLookedUpOnce) {
    EXPECT_EQ(BlocksLoader::GetPrefab("NoSuchTemplate"), nullptr);
    EXPECT_EQ(BlocksLoader::GetPrefab("NoSuchTemplate"), nullptr);
    // One line for two requests shows that the second was answered from the cache.
    EXPECT_EQ(log.CountContaining("NoSuchTemplate"), 1);
    EXPECT_EQ(BlocksLoader::GetTexture("no_such_texture"), nullptr);
    EXPECT_EQ(Loaders::InstrumentsLoader::GetPrefab("NoSuchTool"), nullptr);
}

TEST_F(LoadersTest, InstrumentIconsAreCachedAndAMissingOneStaysMissing) {
    // A 1 x 1 picture, written where the package keeps instrument icons.
    const unsigned char png[] = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d,
                                 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01,
                                 0x08, 0x06, 0x00, 0x00, 0x00, 0x1f, 0x15, 0xc4, 0x89, 0x00, 0x00, 0x00,
                                 0x0d, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0,
                                 0x1f, 0x00, 0x05, 0x00, 0x01, 0xff, 0x89, 0x99, 0x3d, 0x1d, 0x00, 0x00,
                                 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    auto writeIcon = [&](const std::string& name) {
        const auto file = root() / "Resources" / Loaders::InstrumentsLoader::IconsPath / (name + ".png");
        std::filesystem::create_directories(file.parent_path());
        // Binary mode matters because the bytes include 0x0a, which text mode would widen on
        // platforms with two-character line ends.
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png), sizeof png);
    };
    writeIcon("icon_here");
    const auto icon = Loaders::InstrumentsLoader::GetIcon("icon_here");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(Loaders::InstrumentsLoader::GetIcon("icon_here"), icon);
    EXPECT_EQ(Loaders::InstrumentsLoader::GetIcon(""), nullptr);

    // Asked for before its file exists, so the miss is stored, and writing the picture afterwards
    // changes nothing until the caches are reset.
    EXPECT_EQ(Loaders::InstrumentsLoader::GetIcon("icon_late"), nullptr);
    writeIcon("icon_late");
    EXPECT_EQ(Loaders::InstrumentsLoader::GetIcon("icon_late"), nullptr) << "a name is looked up once";
}

// An icon is the whole block texture with its pivot at the centre, 100 pixels to a unit, made once;
// a name without a texture answers none, and asking again looks nothing up anew.
TEST_F(LoadersTest, ABlockIconIsTheWholeTextureCentredAndMadeOnce) {
    const auto file = root() / "Resources" / BlocksLoader::TexturesPath / "icon_test_gem.png";
    std::filesystem::create_directories(file.parent_path());
    // 8 wide, 4 high and 4 bytes a pixel: 128 bytes.
    const std::vector<std::uint8_t> pixels(8 * 4 * 4, 200);
    ASSERT_TRUE(Engine::WritePng(file, 8, 4, pixels.data()));

    const auto icon = BlocksLoader::GetIcon("icon_test_gem");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->pixelSize, glm::vec2(8.0f, 4.0f));
    EXPECT_EQ(icon->pivot, glm::vec2(0.5f));
    EXPECT_EQ(icon->pixelsPerUnit, 100.0f);
    // Pixels over pixels per unit: 8 / 100 and 4 / 100.
    EXPECT_EQ(icon->size(), glm::vec2(0.08f, 0.04f));
    EXPECT_FALSE(icon->HasBorder());
    EXPECT_EQ(BlocksLoader::GetIcon("icon_test_gem"), icon);

    EXPECT_EQ(BlocksLoader::GetIcon("icon_test_missing"), nullptr);
    EXPECT_EQ(BlocksLoader::GetIcon("icon_test_missing"), nullptr);
    // The miss is logged by the first request alone.
    EXPECT_EQ(log.CountContaining("icon_test_missing"), 1);
}

}  // namespace
