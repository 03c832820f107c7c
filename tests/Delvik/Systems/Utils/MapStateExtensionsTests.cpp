/*
 * Pins the binary save format of the map and its Base64 wrapping, byte by byte and through round
 * trips. The writer takes a window of layers and emits a header, a palette of block ids and one
 * fixed-size record per cell. The reader applies that text onto a map already filled from the
 * current data: the window is overwritten, layers above it are cleared and layers below it stay as
 * they were. Many tests therefore build a second map to read into, and its initial values are part
 * of what is checked.
 */
#include "Delvik/Systems/Utils/Base64.h"
#include "Delvik/Systems/Utils/MapStateExtensions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {
using namespace Delvik::Systems::Data::Models;
using Delvik::Systems::Utils::FromBase64;
using Delvik::Systems::Utils::MapStateExtensions;
using Delvik::Systems::Utils::ToBase64;

// Every layer filled with `type` at full health `health`, as the initial map would be.
MapState FilledMap(int width, int height, int depth, const std::string& type = "dirt", float health = 5.0f) {
    // An empty type gives cells that are not alive, whatever health is passed. Health and maximum
    // health start equal, which the reader treats as undamaged.
    MapState map;
    map.width = width;
    map.height = height;
    map.depth = depth;
    map.mainPrefab = "Cube";
    map.blockStates.assign(static_cast<std::size_t>(width * height * depth),
                           BlockState{type, !type.empty(), health, health});
    return map;
}

// Returns a reference into the map, so tests change cells through it. It needs a mutable map;
// constant ones are read with At directly.
BlockState& CellAt(MapState& map, int depth, int x, int y) {
    return map.At({.depth = depth, .x = x, .y = y});
}

std::vector<std::uint8_t> Bytes(const std::string& base64) {
    return FromBase64(base64);
}

TEST(Base64Test, RoundTripsEveryTailLengthAndRefusesMalformedText) {
    // The rows cover zero to three bytes, so both kinds of padding occur. The last one is chosen
    // for its digits: 0xFB 0xFF splits into the 6-bit values 62, 63 and 60, giving '+', '/' and
    // '8'.
    for (const auto& [bytes, text] :
         std::vector<std::pair<std::vector<std::uint8_t>, std::string>>{{{}, ""},
                                                                        {{'f'}, "Zg=="},
                                                                        {{'f', 'o'}, "Zm8="},
                                                                        {{'f', 'o', 'o'}, "Zm9v"},
                                                                        {{0xFB, 0xFF}, "+/8="}}) {
        EXPECT_EQ(ToBase64(bytes), text);
        EXPECT_EQ(FromBase64(text), bytes) << text;
    }
    // Covers missing, excess and misplaced padding, characters outside the alphabet, whitespace,
    // text going on after the padding, and the URL variant with '-' and '_'. None of it is skipped
    // or repaired.
    for (const char* bad : {"Zg=", "Zg", "Z===", "====", "Zg=a", "Zm9v!A==", "Zm 9v", "Zg==Zm9v", "-_8="}) {
        EXPECT_THROW(FromBase64(bad), std::invalid_argument) << bad;
    }
}

TEST(MapStateWriterTest, TheOneCellExampleGivesItsExactBytesAndText) {
    MapState map = FilledMap(1, 1, 1);
    CellAt(map, 0, 0, 0).health = 3.0f;

    const std::string text = MapStateExtensions::ToByteBase64(map, 0, 1);

    EXPECT_EQ(text, "BAAAAAABAAAAAQRkaXJ0AAAAQEAAAKBA");
    // In order: version 4, first layer 0, layer count 1, palette size 1, the id's length 4 and
    // "dirt", then the cell as palette index 0, health 3.0 and maximum 5.0. Numbers are
    // little-endian, so 3.0f (0x40400000) is stored as 00 00 40 40.
    const std::vector<std::uint8_t> expected = {0x04, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00,
                                                0x00, 0x01, 0x04, 0x64, 0x69, 0x72, 0x74, 0x00,
                                                0x00, 0x00, 0x40, 0x40, 0x00, 0x00, 0xa0, 0x40};
    EXPECT_EQ(Bytes(text), expected);

    MapState fresh = FilledMap(1, 1, 1);
    MapStateExtensions::ApplyFromByteBase64(fresh, text);
    EXPECT_EQ(CellAt(fresh, 0, 0, 0), (BlockState{"dirt", true, 3.0f, 5.0f}));
}

TEST(MapStateWriterTest, EmptyCellsHaveNoPaletteAndMarkedRecords) {
    const MapState map = FilledMap(2, 1, 1, "", 0.0f);
    const auto bytes = Bytes(MapStateExtensions::ToByteBase64(map, 0, 1));
    // The header takes 10 bytes: version, two 4-byte integers and the palette size. A cell takes
    // 9: an index byte and two 4-byte floats.
    ASSERT_EQ(bytes.size(), 10u + 2 * 9);
    EXPECT_EQ(bytes[9], 0);  // palette size
    for (std::size_t cell = 0; cell < 2; ++cell) {
        // 0xFF in the index byte marks a cell without a type, so it can't serve as a palette
        // index.
        EXPECT_EQ(bytes[10 + cell * 9], 0xFF);
        for (std::size_t i = 1; i < 9; ++i) EXPECT_EQ(bytes[10 + cell * 9 + i], 0) << cell << ':' << i;
    }
}

TEST(MapStateWriterTest, PaletteHoldsEachIdOnceInOrderOfFirstOccurrenceAcrossLayers) {
    // 2 x 1 map, three layers written from layer 1: cells run layer by layer, x-major.
    MapState map = FilledMap(2, 1, 3, "stone");
    // The window then reads coal_ore, stone in layer 1 and stone, coal_ore in layer 2. The first
    // cell met is coal_ore, so it gets index 0 and stone gets 1.
    CellAt(map, 1, 0, 0).blockType = "coal_ore";
    CellAt(map, 2, 1, 0).blockType = "coal_ore";
    CellAt(map, 0, 0, 0).blockType = "gold_ore";  // above the window: not in the palette

    const auto bytes = Bytes(MapStateExtensions::ToByteBase64(map, 1, 2));

    std::int32_t start, count;
    // Copied out because offset 1 is not aligned for a 4-byte integer. The comparison relies on a
    // little-endian host, as the format is little-endian.
    std::memcpy(&start, &bytes[1], 4);
    std::memcpy(&count, &bytes[5], 4);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(count, 2);
    ASSERT_EQ(bytes[9], 2);
    const std::string palette(bytes.begin() + 10, bytes.begin() + 10 + 1 + 8 + 1 + 5);
    // The literal is split because a hex escape takes every hex digit after it: "\x08coal_ore"
    // would read the 'c' as part of the number.
    EXPECT_EQ(palette, std::string("\x08"
                                   "coal_ore"
                                   "\x05"
                                   "stone"));
    const std::size_t cells = 10 + palette.size();
    ASSERT_EQ(bytes.size(), cells + 4 * 9);
    const std::vector<std::uint8_t> indices = {bytes[cells], bytes[cells + 9], bytes[cells + 18],
                                               bytes[cells + 27]};
    EXPECT_EQ(indices, (std::vector<std::uint8_t>{0, 1, 1, 0}));
}

// A map that is neither square nor one cell tall pins the cell order: layer by layer, x-major (for x,
// for y). A writer and a reader that both ran y-major would otherwise pass every round trip.
TEST(MapStateFormatTest, CellsRunXMajorOnAMapThatIsNotSquare) {
    constexpr int width = 2, height = 3;
    // Makes each cell's health name its position: x 1, y 2 gives 13. Run y-major, the list would
    // be 1, 11, 2, 12, 3, 13.
    auto healthOf = [](int x, int y) { return static_cast<float>(1 + 10 * x + y); };
    MapState map = FilledMap(width, height, 1, "stone", 50.0f);
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y) CellAt(map, 0, x, y).health = healthOf(x, y);

    const auto bytes = Bytes(MapStateExtensions::ToByteBase64(map, 0, 1));
    const std::size_t cells = 10 + 1 + 5;  // header, palette {"stone"}
    ASSERT_EQ(bytes.size(), cells + width * height * 9);
    std::vector<float> written;
    for (std::size_t i = 0; i < width * height; ++i) {
        float h;
        std::memcpy(&h, &bytes[cells + i * 9 + 1], 4);
        written.push_back(h);
    }
    EXPECT_EQ(written, (std::vector<float>{1, 2, 3, 11, 12, 13}));

    // And the reader lays the records back in that order: here in reverse, record i carries 60 - i.
    std::vector<std::uint8_t> save(bytes.begin(), bytes.begin() + cells);
    for (int i = 0; i < width * height; ++i) {
        const float health = static_cast<float>(60 - i), maxHealth = 60.0f;
        // Index 0 is "stone", the only entry of the palette kept from the written header.
        save.push_back(0);
        const auto* h = reinterpret_cast<const std::uint8_t*>(&health);
        const auto* m = reinterpret_cast<const std::uint8_t*>(&maxHealth);
        save.insert(save.end(), h, h + 4);
        save.insert(save.end(), m, m + 4);
    }
    MapState fresh = FilledMap(width, height, 1, "stone", 60.0f);
    MapStateExtensions::ApplyFromByteBase64(fresh, ToBase64(save));
    // The record of a cell is number x * height + y: x 1, y 2 is record 5 and must hold 55. Record
    // 0 is at full health, so its 60 comes from the map read into, which has the same maximum.
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y)
            EXPECT_EQ(CellAt(fresh, 0, x, y).health, static_cast<float>(60 - (x * height + y)))
                << "x " << x << ", y " << y;
}

TEST(MapStateWriterTest, LongIdsTakeSeveralLengthBytesAndReadBack) {
    const std::string longId(300, 'q');  // 300 = 0b10'0101100: two 7-bit groups
    MapState map = FilledMap(1, 1, 1, longId);
    CellAt(map, 0, 0, 0).health = 1.0f;
    const std::string text = MapStateExtensions::ToByteBase64(map, 0, 1);
    const auto bytes = Bytes(text);
    // The low group comes first: 300 is 2 * 128 + 44, and 44 with the continuation bit 0x80 set is
    // 0xAC. The remaining 2 ends the length.
    EXPECT_EQ(bytes[10], 0xAC);
    EXPECT_EQ(bytes[11], 0x02);

    MapState fresh = FilledMap(1, 1, 1, "dirt");
    MapStateExtensions::ApplyFromByteBase64(fresh, text);
    EXPECT_EQ(CellAt(fresh, 0, 0, 0).blockType, longId);
}

TEST(MapStateWriterTest, RefusesWindowsOutsideTheMapAndPalettesPastTheFormat) {
    const MapState map = FilledMap(2, 2, 4);
    // Start and count may not be negative, and their sum may not pass the 4 layers: 3 + 2 reaches
    // 5.
    for (auto [start, count] : {std::pair{-1, 1}, {0, -1}, {3, 2}, {4, 1}, {0, 5}}) {
        EXPECT_THROW(MapStateExtensions::ToByteBase64(map, start, count), std::out_of_range)
            << start << '+' << count;
    }
    // An empty window just past the last layer is still within the map.
    EXPECT_NO_THROW(MapStateExtensions::ToByteBase64(map, 4, 0));

    MapState crowded = FilledMap(16, 16, 1);
    // 256 different ids are one too many, since the palette size is a single byte and index 0xFF
    // is taken by empty cells. Repeating "type_0" below leaves 255, the largest palette that fits.
    for (int i = 0; i < 256; ++i) crowded.blockStates[i].blockType = "type_" + std::to_string(i);
    EXPECT_THROW(MapStateExtensions::ToByteBase64(crowded, 0, 1), std::length_error);
    crowded.blockStates[255].blockType = "type_0";
    EXPECT_NO_THROW(MapStateExtensions::ToByteBase64(crowded, 0, 1));
}

// A played map: damaged, destroyed, retyped and carved-out cells, read back on the map of the data.
TEST(MapStateReaderTest, ASaveOfAPlayedMapReadsBackUnchanged) {
    const MapState initial = FilledMap(3, 2, 8, "stone", 10.0f);
    MapState played = initial;
    CellAt(played, 2, 0, 0) = {"stone", true, 4.5f, 10.0f};   // damaged
    CellAt(played, 2, 1, 0) = {"stone", false, 0.0f, 10.0f};  // destroyed
    CellAt(played, 3, 2, 1).blockType = "gold_ore";           // retyped by the anvil, undamaged
    CellAt(played, 4, 1, 1) = {"chest", false, 0.0f, 1.0f};   // opened chest
    CellAt(played, 5, 0, 1) = {"", false, 10.0f, 10.0f};      // emptied, keeps the data's health
    for (int x = 0; x < 3; ++x) {
        for (int y = 0; y < 2; ++y) {
            // Layers 0 and 1 lie above the window and are not saved. They are set to what the
            // reader makes of them, so that the whole map can be compared.
            for (int z = 0; z < 2; ++z) CellAt(played, z, x, y) = {"stone", false, 0.0f, 10.0f};
        }
    }

    // Saves layers 2 to 6. Layer 7 was never touched, so the initial map already has it right.
    const std::string text = MapStateExtensions::ToByteBase64(played, 2, 5);
    MapState restored = initial;
    MapStateExtensions::ApplyFromByteBase64(restored, text);

    for (int i = 0; i < static_cast<int>(played.blockStates.size()); ++i) {
        EXPECT_EQ(restored.blockStates[i], played.blockStates[i]) << "cell " << i;
    }
}

TEST(MapStateReaderTest, LayersAboveTheWindowAreClearedAndLayersBelowKeepTheInitialMap) {
    const MapState initial = FilledMap(2, 2, 12, "stone", 10.0f);
    MapState played = initial;
    CellAt(played, 6, 1, 1).health = 2.0f;
    // The window is layers 6 to 8, which leaves 0 to 5 above it and 9 to 11 below.
    const std::string text = MapStateExtensions::ToByteBase64(played, 6, 3);

    MapState restored = initial;
    CellAt(restored, 10, 0, 0).health = 7.0f;  // as if the data gave this cell another health
    MapStateExtensions::ApplyFromByteBase64(restored, text);

    for (int z = 0; z < 6; ++z) {
        for (int x = 0; x < 2; ++x) {
            for (int y = 0; y < 2; ++y) {
                // Clearing takes life and health but keeps the type and the maximum from the data.
                EXPECT_EQ(CellAt(restored, z, x, y), (BlockState{"stone", false, 0.0f, 10.0f})) << z;
            }
        }
    }
    EXPECT_EQ(CellAt(restored, 6, 1, 1), (BlockState{"stone", true, 2.0f, 10.0f}));
    EXPECT_EQ(CellAt(restored, 10, 0, 0).health, 7.0f);
    EXPECT_EQ(CellAt(restored, 11, 1, 1), initial.At({.depth = 11, .x = 1, .y = 1}));
}

TEST(MapStateReaderTest, UndamagedCellsTakeTheHealthOfTheCurrentData) {
    MapState saved = FilledMap(1, 1, 1, "dirt", 5.0f);
    const std::string text = MapStateExtensions::ToByteBase64(saved, 0, 1);

    // The save holds 5 of 5, which means undamaged and not a health of 5. On data that now gives
    // 8, the cell therefore reads as 8 of 8.
    MapState tougher = FilledMap(1, 1, 1, "dirt", 8.0f);
    MapStateExtensions::ApplyFromByteBase64(tougher, text);
    EXPECT_EQ(CellAt(tougher, 0, 0, 0), (BlockState{"dirt", true, 8.0f, 8.0f}));

    // The data now leaves that cell empty: an undamaged block there has no health and is not alive,
    // and the next save keeps it so.
    MapState carved = FilledMap(1, 1, 1, "", 0.0f);
    MapStateExtensions::ApplyFromByteBase64(carved, text);
    EXPECT_FALSE(CellAt(carved, 0, 0, 0).isAlive);
    // Read onto a living block this time, so the cell can only be dead because the save says so.
    MapState again = FilledMap(1, 1, 1, "dirt", 5.0f);
    MapStateExtensions::ApplyFromByteBase64(again, MapStateExtensions::ToByteBase64(carved, 0, 1));
    EXPECT_FALSE(CellAt(again, 0, 0, 0).isAlive);
}

TEST(MapStateReaderTest, ACellWithoutTypeNeverComesBackAlive) {
    // An empty cell over a position the data now fills: it keeps the data's health but stays dead, also
    // through a second save.
    const std::string emptyCell = MapStateExtensions::ToByteBase64(FilledMap(1, 1, 1, "", 0.0f), 0, 1);
    MapState map = FilledMap(1, 1, 1, "dirt", 5.0f);
    MapStateExtensions::ApplyFromByteBase64(map, emptyCell);
    EXPECT_EQ(CellAt(map, 0, 0, 0), (BlockState{"", false, 5.0f, 5.0f}));

    MapState second = FilledMap(1, 1, 1, "dirt", 5.0f);
    MapStateExtensions::ApplyFromByteBase64(second, MapStateExtensions::ToByteBase64(map, 0, 1));
    EXPECT_FALSE(CellAt(second, 0, 0, 0).isAlive);
}

TEST(MapStateReaderTest, AForeignVersionIsNamedAndChangesNothing) {
    auto bytes = Bytes(MapStateExtensions::ToByteBase64(FilledMap(1, 1, 1), 0, 1));
    // The first byte is the version. The rest stays valid, so nothing else can cause the refusal.
    bytes[0] = 3;
    MapState map = FilledMap(1, 1, 1);
    const MapState before = map;
    try {
        MapStateExtensions::ApplyFromByteBase64(map, ToBase64(bytes));
        FAIL() << "version 3 was accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Unsupported map state version 3");
    }
    // The version is checked before any cell is written, so a refused save leaves the map whole.
    EXPECT_EQ(map.blockStates, before.blockStates);
}

}  // namespace
