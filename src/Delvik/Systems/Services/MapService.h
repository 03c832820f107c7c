#pragma once
// The level's block map: built from the packaged data, restored from "map_state", queried by the
// interaction service, the instruments and the screens, changed one cell at a time, saved by the
// autosave. Cells are (depth, x, y), depth 0 at the top; the map is shared with the renderer.
#include "Delvik/Systems/Data/Models/BlockDurability.h"
#include "Delvik/Systems/Data/Models/BlockTypeTable.h"
#include "Delvik/Systems/Data/Models/Coordinates.h"
#include "Delvik/Systems/Data/Models/MapState.h"
#include "Delvik/Systems/Rendering/IMapRenderer.h"
#include "Delvik/Systems/Services/AutoSaveService.h"
#include "engine/Core/Event.h"
#include "engine/Core/Handle.h"

#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace Delvik::Systems::Services {

class MapService : public AutoSaveService::IAutoSave {
public:
    static constexpr int SaveLayerCount = 5;
    static constexpr const char* PrefMapState = "map_state";

    // Each layer takes the entry with the greatest depth not below it; the table must cover layer 0.
    static std::shared_ptr<Data::Models::MapState> CreateInitialState(
        std::span<const Data::Models::BlockDurability> blocksDurability);

    explicit MapService(Engine::Handle<Rendering::IMapRenderer> mapRenderer);

    // The current map; a new object after each load and each reset. None before Initialize.
    const std::shared_ptr<Data::Models::MapState>& CurrentState() const { return _currentState; }

    Engine::Event<> OnStateUpdate;
    Engine::Event<> OnStateReset;

    // The tables, the initial map and the saved layers over it; raises OnStateUpdate. A saved map that
    // fails its checks is logged and the fresh map stands; missing data throws to the caller.
    void Initialize();
    // Up to five layers from the first layer holding a living block or item, into "map_state".
    void Save() override;
    // A new initial map, saved, then OnStateUpdate and OnStateReset.
    void ResetState();

    // Cells are values: change the copy and hand it back through UpdateBlockState. None when there is
    // no map or the cell lies outside it.
    std::optional<Data::Models::BlockState> GetBlockState(int depth, int x, int y) const;
    // None for an empty or unknown id.
    Data::Models::BlockTypeTable::Entry GetBlockType(std::string_view blockType) const;
    // Note the order: the layer comes last. Stores the cell, redraws it and raises OnStateUpdate.
    void UpdateBlockState(int x, int y, int depth, Data::Models::BlockState newState);
    // Changes only the type of the cell, keeping its health and life; raises no event.
    void ReplaceBlock(int depth, int x, int y, const Data::Models::BlockTypeTable::Entry& replaceBlock);
    // The living non-item cells of a layer, x ascending then y ascending; empty outside the map.
    std::vector<Data::Models::GridPoint> GetAliveBlocks(int depth) const;
    // The first layer from the top with a living non-item cell (any living cell with includeItems);
    // 0 when there is none. Remembered, and kept by UpdateBlockState and ReplaceBlock: a cell changed
    // behind the service's back is seen only when it empties the remembered layer.
    int GetFirstAliveLayer(bool includeItems) const;
    // Every type of the table in table order; empty when there is no map.
    std::vector<Data::Models::BlockTypeTable::Entry> GetBlockTypes() const;

private:
    bool Contains(int depth, int x, int y) const;
    // Whether a layer of the map holds a living block or item.
    bool HasLivingCell(int depth) const;
    // Cells naming a type the current data no longer has would fail every lookup: they become empty.
    void ClearUnknownTypes();
    bool Counts(const Data::Models::BlockState& cell, bool includeItems) const;
    // The first layer from `from` down holding a cell that counts; the map's depth when none does.
    int FindLivingLayer(int from, bool includeItems) const;
    // A cell of `depth` may have come to life: the remembered first layers take it.
    void CellChanged(int depth);

    std::shared_ptr<Data::Models::MapState> _currentState;
    // GetFirstAliveLayer's answers (the map's depth for none), without and with items: every hit asks
    // several times, and a dug-out map is a long walk through dead layers.
    mutable std::optional<int> _firstLiving[2];
    // The process-wide table of BlocksLoader: lives as long as the process.
    static const Data::Models::BlockTypeTable* _blockTypes;
    std::vector<Data::Models::BlockDurability> _blocksDurability;
    Engine::Handle<Rendering::IMapRenderer> _mapRenderer;
};

}  // namespace Delvik::Systems::Services
