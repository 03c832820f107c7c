#pragma once
// The packaged map layout turned into a grid of block types, one per cell of every layer.
#include "Delvik/Systems/Data/Models/BlockMapData.h"
#include "Delvik/Systems/Data/Models/BlockTypeTable.h"
#include "Delvik/Systems/Data/Models/Coordinates.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Delvik::Systems::Data::Loaders {

class MapLoader {
public:
    static constexpr std::int32_t DefaultMapWidth = 8;
    static constexpr std::int32_t DefaultMapHeight = 8;
    static constexpr const char* DefaultPrefab = "Cube";
    static constexpr const char* MapFile = "Maps/Data/BlockMap";
    // Bounds checked before anything is allocated: a map beyond them is refused.
    static constexpr std::int32_t MaxMapSide = 64;
    static constexpr std::int32_t MaxMapDepth = 100'000;

    // Depth x Width x Height block types, indexed [layer, x, y]; none for an empty cell.
    class BlockGrid {
    public:
        BlockGrid() = default;
        BlockGrid(std::int32_t depth, std::int32_t width, std::int32_t height)
            : _depth(depth),
              _width(width),
              _height(height),
              _cells(static_cast<std::size_t>(depth) * static_cast<std::size_t>(width) *
                     static_cast<std::size_t>(height)) {}

        std::int32_t Depth() const { return _depth; }
        std::int32_t Width() const { return _width; }
        std::int32_t Height() const { return _height; }
        const Models::BlockTypeTable::Entry& At(const Models::Cell& cell) const {
            return _cells[Offset(cell)];
        }
        void Set(const Models::Cell& cell, Models::BlockTypeTable::Entry type) {
            _cells[Offset(cell)] = std::move(type);
        }

    private:
        std::size_t Offset(const Models::Cell& c) const {
            return (static_cast<std::size_t>(c.depth) * static_cast<std::size_t>(_width) +
                    static_cast<std::size_t>(c.x)) *
                       static_cast<std::size_t>(_height) +
                   static_cast<std::size_t>(c.y);
        }
        std::int32_t _depth = 0;
        std::int32_t _width = 0;
        std::int32_t _height = 0;
        std::vector<Models::BlockTypeTable::Entry> _cells;
    };

    struct MapData {
        std::string MainPrefab;
        std::int32_t Depth = 0;
        std::int32_t Width = 0;
        std::int32_t Height = 0;
        BlockGrid WorldMatrix;
    };

    // Reads MapFile anew, with the types of BlocksLoader::LoadBlocks().
    static MapData LoadMap();
    // The grid of `data`; with no type table at hand, an empty 8 x 8 map of no layers.
    static MapData BuildMap(const Models::BlockMapData& data, const Models::BlockTypeTable* blockTypes);

private:
    static void GenerateLayer(const Models::LayerData& layer, std::int32_t depth, std::int32_t mapWidth,
                              std::int32_t mapHeight, BlockGrid& map,
                              const Models::BlockTypeTable& blockTypes);
    static void GenerateAdditionalBlocks(const Models::AdditionalBlock& block, std::int32_t depth,
                                         std::int32_t mapWidth, std::int32_t mapHeight, BlockGrid& map,
                                         const Models::BlockTypeTable& blockTypes);
    static Models::BlockTypeTable::Entry CreateBlock(const std::string& id,
                                                     const Models::BlockTypeTable& blockTypes);
};

}  // namespace Delvik::Systems::Data::Loaders
