#pragma once
// The saved block map: a window of consecutive layers as little-endian bytes, stored as Base64.
//   u8 version (4) | i32 start layer | i32 layer count | u8 palette size | palette ids
//   | per cell of the window (layer, then x, then y): u8 palette index (255: no type), f32 health, f32 max
// A palette id is its UTF-8 length in 7-bit groups (low group first) followed by the bytes.
#include "Delvik/Systems/Data/Models/MapState.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Delvik::Systems::Utils {

class MapStateExtensions {
public:
    static constexpr std::uint8_t Version = 4;
    static constexpr std::uint8_t NoType = 0xFF;
    static constexpr std::size_t MaxPaletteSize = 255;
    static constexpr std::size_t CellRecordSize = 9;

    // The window of `layerCount` layers from `depthLevel`. Throws std::out_of_range for a window outside
    // the map and std::length_error when the window holds more than 255 block types.
    static std::string ToByteBase64(const Data::Models::MapState& mapState, int depthLevel, int layerCount);

    // Lays a saved window over `mapState` (the map built from the current data): layers above the window
    // are cleared, layers below it stay. The whole save is checked before any cell changes, so on a throw
    // the map is untouched: std::invalid_argument (not Base64, a map whose cells do not fit its size),
    // std::runtime_error ("Unsupported map state version {0}", a stream that ends early or runs on),
    // std::out_of_range (a window past the map, a palette index past the palette, a health outside
    // 0..maximum).
    static void ApplyFromByteBase64(Data::Models::MapState& mapState, std::string_view data);
};

}  // namespace Delvik::Systems::Utils
