/*
 * Packs a window of map layers into a compact byte stream kept as Base64 text, and lays such a
 * stream back over a map. Saving collects the distinct block types into a palette first and then
 * writes each cell as a palette index and two floats. Loading decodes and checks the whole stream
 * into temporary records before it changes the first cell. Both sides walk layer, then x, then y;
 * the stream carries no coordinates, so a different order on either side would put cells in the
 * wrong places.
 */
#include "Delvik/Systems/Utils/MapStateExtensions.h"

#include "Delvik/Systems/Utils/Base64.h"

#include <fmt/format.h>

#include <bit>
#include <cmath>
#include <limits>
#include <span>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace Delvik::Systems::Utils {

using Data::Models::BlockState;
using Data::Models::MapState;

namespace {

// Negative sizes are tested on their own because two of them multiply to a positive count: -2 x -3
// x 1 would match a map of 6 cells.
void CheckCellCount(const MapState& map) {
    const auto expected = static_cast<std::int64_t>(map.width) * map.height * map.depth;
    if (map.width < 0 || map.height < 0 || map.depth < 0 ||
        static_cast<std::int64_t>(map.blockStates.size()) != expected) {
        throw std::invalid_argument(fmt::format("map of {}x{}x{} holds {} cells", map.width, map.height,
                                                map.depth, map.blockStates.size()));
    }
}

class ByteWriter {
public:
    // The capacity only saves reallocations; a low estimate does no harm.
    explicit ByteWriter(std::size_t capacity) { _bytes.reserve(capacity); }
    void U8(std::uint8_t v) { _bytes.push_back(v); }
    void U32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) _bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
    void F32(float v) { U32(std::bit_cast<std::uint32_t>(v)); }
    // Writes the length in 7-bit groups, low group first, with the high bit set while more follow:
    // a length of 300 becomes 0xAC 0x02. The text follows without a terminator.
    void String(std::string_view s) {
        auto n = static_cast<std::uint32_t>(s.size());
        while (n >= 0x80) {
            U8(static_cast<std::uint8_t>(n | 0x80));
            n >>= 7;
        }
        U8(static_cast<std::uint8_t>(n));
        _bytes.insert(_bytes.end(), s.begin(), s.end());
    }
    const std::vector<std::uint8_t>& Bytes() const { return _bytes; }

private:
    std::vector<std::uint8_t> _bytes;
};

// Reads the stream in the order ByteWriter wrote it. It only borrows the bytes, so their owner
// must outlive it, and each read passes Need before the position moves.
class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : _bytes(bytes) {}
    std::size_t Remaining() const { return _bytes.size() - _pos; }
    std::uint8_t U8() {
        Need(1);
        return _bytes[_pos++];
    }
    std::uint32_t U32() {
        Need(4);
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(_bytes[_pos++]) << (8 * i);
        return v;
    }
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    float F32() { return std::bit_cast<float>(U32()); }
    std::string String() {
        // A 32-bit length takes at most five groups.
        std::uint32_t length = 0;
        for (int shift = 0;; shift += 7) {
            if (shift > 28)
                throw std::runtime_error("Too many bytes in what should have been a 7-bit encoded integer.");
            const std::uint8_t b = U8();
            length |= static_cast<std::uint32_t>(b & 0x7F) << shift;
            if ((b & 0x80) == 0) break;
        }
        // The length comes from the data, so it is checked before the string is allocated and
        // copied.
        Need(length);
        std::string s(reinterpret_cast<const char*>(_bytes.data() + _pos), length);
        _pos += length;
        return s;
    }

private:
    // Compares with what is left instead of adding n to the position, so a huge n cannot wrap
    // around and pass.
    void Need(std::size_t n) const {
        if (Remaining() < n) throw std::runtime_error("Unable to read beyond the end of the stream.");
    }
    std::span<const std::uint8_t> _bytes;
    std::size_t _pos = 0;
};

// One decoded cell, held apart from the map until the whole save has been checked.
struct CellRecord {
    std::uint8_t paletteIndex;
    float health;
    float maxHealth;
};

}  // namespace

// Goes over the window twice: the palette stands before the cells in the stream, so it must be
// complete before the first cell is written. The first pass keeps the index of each cell, and the
// second need not look the types up again.
std::string MapStateExtensions::ToByteBase64(const MapState& mapState, int depthLevel, int layerCount) {
    CheckCellCount(mapState);
    // The sum is taken in 64 bits, since two large ints could overflow and seem to fit.
    if (depthLevel < 0 || layerCount < 0 ||
        static_cast<std::int64_t>(depthLevel) + layerCount > mapState.depth) {
        throw std::out_of_range(fmt::format("map state window {}+{} lies outside a map of depth {}",
                                            depthLevel, layerCount, mapState.depth));
    }
    const int endLayer = depthLevel + layerCount;

    // The palette and the lookup keys are views of the names inside mapState's cells; they hold
    // because the map does not change during the call.
    std::vector<std::string_view> palette;
    std::unordered_map<std::string_view, std::uint8_t> paletteIndex;
    std::vector<std::uint8_t> indices;
    indices.reserve(static_cast<std::size_t>(layerCount) * mapState.width * mapState.height);
    for (int z = depthLevel; z < endLayer; ++z) {
        for (int x = 0; x < mapState.width; ++x) {
            for (int y = 0; y < mapState.height; ++y) {
                const BlockState& cell = mapState.blockStates[mapState.GetIndex(x, y, z)];
                if (cell.blockType.empty()) {
                    indices.push_back(NoType);
                    continue;
                }
                // A new type takes the next free index, the palette's size before it is added; a
                // known type keeps the index it has.
                auto [it, added] =
                    paletteIndex.try_emplace(cell.blockType, static_cast<std::uint8_t>(palette.size()));
                if (added) {
                    // The 256th type would get index 255, which is NoType, and would be read back
                    // as an empty cell. The throw comes before that index is used.
                    if (palette.size() == MaxPaletteSize) {
                        throw std::length_error(
                            fmt::format("map state window holds more than {} block types", MaxPaletteSize));
                    }
                    palette.push_back(cell.blockType);
                }
                indices.push_back(it->second);
            }
        }
    }

    // The 10 is the fixed header, 1 + 4 + 4 + 1 bytes; 16 bytes for each palette id is an
    // estimate.
    ByteWriter out(10 + palette.size() * 16 + indices.size() * CellRecordSize);
    out.U8(Version);
    out.I32(depthLevel);
    out.I32(layerCount);
    out.U8(static_cast<std::uint8_t>(palette.size()));
    for (auto id : palette) out.String(id);
    // Counts through indices in step with the cells, so these loops must nest exactly as in the
    // first pass.
    std::size_t next = 0;
    for (int z = depthLevel; z < endLayer; ++z) {
        for (int x = 0; x < mapState.width; ++x) {
            for (int y = 0; y < mapState.height; ++y) {
                const BlockState& cell = mapState.blockStates[mapState.GetIndex(x, y, z)];
                out.U8(indices[next++]);
                out.F32(cell.health);
                out.F32(cell.maxHealth);
            }
        }
    }
    return ToBase64(out.Bytes());
}

// Works in three stages: read the header and palette, decode and check all the records, then write
// the cells. A check added later belongs before the first write, or a throw could leave the map
// half restored.
void MapStateExtensions::ApplyFromByteBase64(MapState& mapState, std::string_view data) {
    const std::vector<std::uint8_t> bytes = FromBase64(data);
    ByteReader in(bytes);

    const std::uint8_t version = in.U8();
    if (version != Version)
        throw std::runtime_error(fmt::format("Unsupported map state version {0}", version));
    const std::int32_t start = in.I32();
    const std::int32_t count = in.I32();
    std::vector<std::string> palette(in.U8());
    for (auto& id : palette) id = in.String();

    // The cell count must match the sizes before anything is written, because the loops below
    // index blockStates by the map's width, height and depth.
    CheckCellCount(mapState);
    if (start < 0 || count < 0 || static_cast<std::int64_t>(start) + count > mapState.depth) {
        throw std::out_of_range(fmt::format("map state window {}+{} lies outside a map of depth {}", start,
                                            count, mapState.depth));
    }
    const std::size_t cellsPerLayer = static_cast<std::size_t>(mapState.width) * mapState.height;
    const std::size_t cellCount = cellsPerLayer * static_cast<std::size_t>(count);
    // Tested before the records are allocated, and before the subtraction below, which is unsigned
    // and would wrap on a short stream.
    if (in.Remaining() < cellCount * CellRecordSize) {
        throw std::runtime_error("Unable to read beyond the end of the stream.");
    }
    if (in.Remaining() > cellCount * CellRecordSize) {
        // Typically a save taken on a map of another size: its cells would land in the wrong places.
        throw std::runtime_error(fmt::format("map state runs on for {} bytes after its last cell",
                                             in.Remaining() - cellCount * CellRecordSize));
    }

    std::vector<CellRecord> records(cellCount);
    for (auto& record : records) {
        // Braces evaluate their items from left to right, which keeps the three reads in stream
        // order. Passed as ordinary function arguments they could run in any order.
        record = {in.U8(), in.F32(), in.F32()};
        if (record.paletteIndex != NoType && record.paletteIndex >= palette.size()) {
            throw std::out_of_range(fmt::format("map state palette index {} is past the palette of {}",
                                                record.paletteIndex, palette.size()));
        }
        // Also refuses NaN: no comparison with it holds.
        if (!(record.health >= 0.0f && record.health <= record.maxHealth &&
              std::isfinite(record.maxHealth))) {
            // The separate test for a finite maximum is needed because any health from 0 up would
            // pass against an infinite one.
            throw std::out_of_range(
                fmt::format("map state cell health {} outside 0..{}", record.health, record.maxHealth));
        }
    }

    // Cells in front of the window lose their life and health but keep their type and maximum.
    for (int z = 0; z < start; ++z) {
        for (int x = 0; x < mapState.width; ++x) {
            for (int y = 0; y < mapState.height; ++y) {
                BlockState& cell = mapState.blockStates[mapState.GetIndex(x, y, z)];
                cell.isAlive = false;
                cell.health = 0.0f;
            }
        }
    }
    // The records lie in stream order, so one running counter pairs them with the cells.
    std::size_t next = 0;
    for (int z = start; z < start + count; ++z) {
        for (int x = 0; x < mapState.width; ++x) {
            for (int y = 0; y < mapState.height; ++y) {
                const CellRecord& record = records[next++];
                BlockState& cell = mapState.blockStates[mapState.GetIndex(x, y, z)];
                // Starts from a default block, so only what is set below survives; the old cell is
                // still needed for its health and maximum.
                BlockState restored;
                if (record.paletteIndex != NoType) restored.blockType = palette[record.paletteIndex];
                // Undamaged (or empty): the current data decides the health.
                const bool undamaged = record.health == record.maxHealth;
                // With a current block of 80/80, a saved 50/50 counts as undamaged and comes back
                // as 80/80, while a saved 30/50 stays 30/50.
                restored.health = undamaged ? cell.health : record.health;
                restored.maxHealth = undamaged ? cell.maxHealth : record.maxHealth;
                // A living block needs a type and health: an undamaged record over a cell that the
                // current data leaves empty would otherwise come back alive with no health to lose.
                restored.isAlive =
                    record.health > 0.0f && restored.health > 0.0f && !restored.blockType.empty();
                // A dead block keeps no health, or the next save would bring it back to life.
                if (!restored.isAlive && !restored.blockType.empty()) restored.health = 0.0f;
                cell = std::move(restored);
            }
        }
    }
}

}  // namespace Delvik::Systems::Utils
