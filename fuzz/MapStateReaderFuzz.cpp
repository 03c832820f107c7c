// The map save reader on arbitrary input, read both as stored text and as the decoded byte stream.
// Beyond not crashing it checks that a refused save leaves the map untouched, that an accepted one
// leaves only sound cells, and that saving the result and reading it back changes nothing.
#include "Delvik/Systems/Utils/Base64.h"
#include "Delvik/Systems/Utils/MapStateExtensions.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <span>
#include <string_view>

namespace {
using namespace Delvik::Systems::Data::Models;
using Delvik::Systems::Utils::MapStateExtensions;

// The packaged map's shape (8 x 8) and types, 30 layers deep: the real saves of the seed corpus start
// above layer 25, and a shallower map keeps the runs fast. Holes and chests included.
MapState MakeInitialMap() {
    static constexpr const char* Types[] = {"grass",    "dirt",     "sand",       "clay",
                                            "gravel",   "stone",    "coal_ore",   "copper_ore",
                                            "iron_ore", "gold_ore", "diamond_ore"};
    MapState map;
    map.width = 8;
    map.height = 8;
    map.depth = 30;
    map.mainPrefab = "Cube";
    map.blockStates.resize(static_cast<std::size_t>(map.width * map.height * map.depth));
    for (int z = 0; z < map.depth; ++z) {
        for (int x = 0; x < map.width; ++x) {
            for (int y = 0; y < map.height; ++y) {
                BlockState& cell = map.At({.depth = z, .x = x, .y = y});
                const int pick = (x * 7 + y * 3 + z) % 13;
                if (pick == 0) continue;  // a hole
                cell.blockType = pick == 1 ? "chest" : Types[(pick + z) % 11];
                cell.health = cell.maxHealth = pick == 1 ? 1.0f : 3.0f + static_cast<float>(z);
                cell.isAlive = true;
            }
        }
    }
    return map;
}

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "map state fuzz: %s\n", what);
    std::abort();
}

void CheckRead(const MapState& initial, std::string_view text) {
    MapState map = initial;
    try {
        MapStateExtensions::ApplyFromByteBase64(map, text);
    } catch (const std::exception&) {
        if (map.blockStates != initial.blockStates) Fail("a refused save changed the map");
        return;
    }
    int firstLiving = -1;
    for (int z = 0; z < map.depth && firstLiving < 0; ++z) {
        for (int i = 0; i < map.width * map.height; ++i) {
            if (map.blockStates[z * map.width * map.height + i].isAlive) {
                firstLiving = z;
                break;
            }
        }
    }
    for (const BlockState& cell : map.blockStates) {
        if (!(cell.health >= 0.0f && cell.health <= cell.maxHealth))
            Fail("a cell's health lies outside 0..maximum");
        if (cell.isAlive && (cell.blockType.empty() || cell.health <= 0.0f))
            Fail("a living cell has no type or health");
    }
    // What the game saves next must read back as it stands.
    const int start = firstLiving < 0 ? 0 : firstLiving;
    const int count = std::min(5, map.depth - start);
    const std::string again = MapStateExtensions::ToByteBase64(map, start, count);
    MapState reread = initial;
    MapStateExtensions::ApplyFromByteBase64(reread, again);
    for (int z = 0; z < start + count; ++z) {
        for (int i = 0; i < map.width * map.height; ++i) {
            const std::size_t index = static_cast<std::size_t>(z * map.width * map.height + i);
            const BlockState& a = map.blockStates[index];
            const BlockState& b = reread.blockStates[index];
            if (z < start ? b.isAlive : !(a == b)) Fail("a saved cell did not read back unchanged");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const MapState initial = MakeInitialMap();
    const std::span<const std::uint8_t> bytes(data, size);
    CheckRead(initial, std::string_view(reinterpret_cast<const char*>(data), size));
    CheckRead(initial, Delvik::Systems::Utils::ToBase64(bytes));
    return 0;
}
