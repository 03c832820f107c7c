/*
 * Holds the block map as a flat array of cells and answers questions about its living layers.
 * Initialize builds a complete fresh map from the packaged data and lays the saved window of
 * layers over it; Save writes such a window starting at the first living layer. Cell edits go
 * through UpdateBlockState and ReplaceBlock, which also tell CellChanged and the renderer. The
 * first living layer is remembered, once for blocks alone and once with items, so code that
 * changes cells by another route must drop those memories itself.
 */
#include "Delvik/Systems/Services/MapService.h"

#include "Delvik/Systems/Data/Loaders/BlocksLoader.h"
#include "Delvik/Systems/Data/Loaders/JsonResourceLoader.h"
#include "Delvik/Systems/Data/Loaders/MapLoader.h"
#include "Delvik/Systems/Services/StorageService.h"
#include "Delvik/Systems/Services/StoredRecords.h"
#include "Delvik/Systems/Utils/MapStateExtensions.h"
#include "engine/Core/Log.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>
#include <string>

namespace Delvik::Systems::Services {
using namespace Data::Models;
using Data::Loaders::BlocksLoader;
using Data::Loaders::InvalidOperationError;
using Data::Loaders::MapLoader;
using Utils::MapStateExtensions;

// Borrowed from the loader and shared by all instances of the service; null until the first
// Initialize, which GetBlockType answers as no type.
const BlockTypeTable* MapService::_blockTypes = nullptr;

namespace {
// The entry with the greatest depth not past `layer`, whatever the table's order; on equal depths the
// first in table order.
const BlockDurability* DurabilityOf(std::span<const BlockDurability> table, std::int32_t layer) {
    // With entries at depths 0, 5 and 10, layer 7 takes the one at 5. A layer above the shallowest
    // entry gets null, which makes CreateInitialState throw.
    const BlockDurability* best = nullptr;
    for (const auto& entry : table) {
        if (entry.depth <= layer && (!best || entry.depth > best->depth)) best = &entry;
    }
    return best;
}
}  // namespace

std::shared_ptr<MapState> MapService::CreateInitialState(std::span<const BlockDurability> blocksDurability) {
    auto map = MapLoader::LoadMap();
    auto state = std::make_shared<MapState>();
    state->width = map.Width;
    state->height = map.Height;
    state->depth = map.Depth;
    state->mainPrefab = map.MainPrefab;
    // Each dimension is widened before multiplying, so a large map cannot overflow 32-bit
    // arithmetic.
    state->blockStates.resize(static_cast<std::size_t>(map.Depth) * static_cast<std::size_t>(map.Width) *
                              static_cast<std::size_t>(map.Height));
    for (std::int32_t z = 0; z < map.Depth; ++z) {
        // Looked up once for each layer, since all its cells share the same base durability.
        const auto* durability = DurabilityOf(blocksDurability, z);
        if (!durability) {
            throw InvalidOperationError(fmt::format("No block durability covers layer {0}", z));
        }
        for (std::int32_t x = 0; x < map.Width; ++x) {
            for (std::int32_t y = 0; y < map.Height; ++y) {
                const Cell cell{z, x, y};
                auto& block = state->At(cell);
                block = BlockState{};
                if (const auto& type = map.WorldMatrix.At(cell)) {
                    // An item has 1 health at any depth. For a block, a layer durability of 20 and
                    // a type multiplier of 1.5 give 30, stored as both current and maximum health.
                    const float health =
                        type->isItem ? 1.0f : durability->durability * type->durabilityMultiplier;
                    block.blockType = type->id;
                    block.health = health;
                    block.maxHealth = health;
                    block.isAlive = true;
                }
            }
        }
    }
    return state;
}

MapService::MapService(Engine::Handle<Rendering::IMapRenderer> mapRenderer) : _mapRenderer(mapRenderer) {}

void MapService::Initialize() {
    // Before anything: a new type table alone can change the answer, even if loading stops half-way.
    _firstLiving[0] = _firstLiving[1] = std::nullopt;
    _blockTypes = &BlocksLoader::LoadBlocks();
    _blocksDurability = BlocksLoader::LoadBlocksDurability();
    // A stable sort keeps entries of equal depth in their loaded order, so DurabilityOf still
    // settles such ties the same way.
    std::stable_sort(_blocksDurability.begin(), _blocksDurability.end(),
                     [](const BlockDurability& a, const BlockDurability& b) { return a.depth > b.depth; });

    const auto saved = StorageService::GetString(PrefMapState);
    // Built even when a save exists, because the saved text covers a limited window of layers and
    // needs a full map beneath it.
    _currentState = CreateInitialState(_blocksDurability);
    if (saved) {
        try {
            MapStateExtensions::ApplyFromByteBase64(*_currentState, *saved);
            ClearUnknownTypes();
        } catch (const std::exception& e) {
            // The fresh map's first save would replace the refused text: it is kept aside first,
            // numbered so that an earlier refused map's copy is never replaced.
            const auto aside = StoredRecords::KeepAside(PrefMapState);
            Engine::Log::Error("load map state err: {0}; the saved map is kept aside as {1}", e.what(),
                               aside.value_or("(nothing)"));
        }
    }
    OnStateUpdate.Raise();
}

// Empties cells whose type the current table lacks. The ids are gathered in a set, so a type
// filling hundreds of cells gives one warning.
void MapService::ClearUnknownTypes() {
    std::set<std::string> unknown;
    for (auto& cell : _currentState->blockStates) {
        if (cell.blockType.empty() || _blockTypes->Contains(cell.blockType)) continue;
        // The id must be copied before the next line resets the cell that holds it.
        unknown.insert(cell.blockType);
        cell = BlockState{};
    }
    for (const auto& id : unknown) {
        Engine::Log::Warning("Saved map names the unknown block type {0}; its cells are left empty", id);
    }
}

void MapService::Save() {
    if (!_currentState) return;
    // Items count here, so a layer with nothing but an item left is still inside the saved window.
    int start = GetFirstAliveLayer(true);
    // A map with no living cell saves its bottom layers: every layer above the window is cleared on
    // loading, so the dug-out map stays dug out (a window at layer 0 would bring the rest back).
    if (start == 0 && !HasLivingCell(0)) start = std::max(0, _currentState->depth - SaveLayerCount);
    // The window shrinks near the bottom: if SaveLayerCount were 10, a map 100 layers deep with
    // its first life in layer 95 would save 5 layers.
    const int count = std::min(SaveLayerCount, _currentState->depth - start);
    std::string text;
    try {
        text = MapStateExtensions::ToByteBase64(*_currentState, start, count);
    } catch (const std::exception& e) {
        // Only data with more block types than the format holds gets here; the last save stands.
        Engine::Log::Error("save map state err: {0}", e.what());
        return;
    }
    StorageService::SetString(PrefMapState, text);
}

void MapService::ResetState() {
    _currentState = CreateInitialState(_blocksDurability);
    // Must come before Save, which asks for the first living layer. A remembered 40 from the dug
    // map could still hold life in the fresh one, so the save would start at 40 and lose the
    // layers above on loading.
    _firstLiving[0] = _firstLiving[1] = std::nullopt;
    Save();
    OnStateUpdate.Raise();
    OnStateReset.Raise();
}

// Expects a loaded map and a depth inside it, as neither is checked here. Items count as living;
// cells of an unknown type do not.
bool MapService::HasLivingCell(int depth) const {
    for (int x = 0; x < _currentState->width; ++x) {
        for (int y = 0; y < _currentState->height; ++y) {
            const BlockState& cell = _currentState->At({.depth = depth, .x = x, .y = y});
            if (cell.isAlive && GetBlockType(cell.blockType)) return true;
        }
    }
    return false;
}

bool MapService::Contains(int depth, int x, int y) const {
    return _currentState && _currentState->Contains(Cell{.depth = depth, .x = x, .y = y});
}

std::optional<BlockState> MapService::GetBlockState(int depth, int x, int y) const {
    if (!Contains(depth, x, y)) return std::nullopt;
    // The caller gets a copy, so changing it leaves the map alone until it is passed to
    // UpdateBlockState.
    return _currentState->At({.depth = depth, .x = x, .y = y});
}

BlockTypeTable::Entry MapService::GetBlockType(std::string_view blockType) const {
    if (blockType.empty() || !_blockTypes) return nullptr;
    return _blockTypes->Find(blockType);
}

// The depth comes last here but first in the neighbouring methods. All three are plain ints, so a
// swapped order compiles without complaint.
void MapService::UpdateBlockState(int x, int y, int depth, BlockState newState) {
    if (!Contains(depth, x, y)) {
        Engine::Log::Warning("UpdateBlockState outside the map: ({0}, {1}, {2})", depth, x, y);
        return;
    }
    BlockState& cell = _currentState->At({.depth = depth, .x = x, .y = y});
    cell = std::move(newState);
    CellChanged(depth);
    // The type is read from the stored cell because `newState` has been moved from.
    if (_mapRenderer) _mapRenderer->ReplaceBlock(depth, x, y, GetBlockType(cell.blockType), cell);
    OnStateUpdate.Raise();
}

void MapService::ReplaceBlock(int depth, int x, int y, const BlockTypeTable::Entry& replaceBlock) {
    if (!replaceBlock || !Contains(depth, x, y)) return;
    BlockState& cell = _currentState->At({.depth = depth, .x = x, .y = y});
    // Just the type changes: health, maximum health and the alive flag carry over from the old
    // block, and OnStateUpdate is not raised.
    cell.blockType = replaceBlock->id;
    CellChanged(depth);
    if (_mapRenderer) _mapRenderer->ReplaceBlock(depth, x, y, replaceBlock, cell);
}

std::vector<GridPoint> MapService::GetAliveBlocks(int depth) const {
    std::vector<GridPoint> alive;
    if (!_currentState || depth < 0 || depth >= _currentState->depth) return alive;
    for (int x = 0; x < _currentState->width; ++x) {
        for (int y = 0; y < _currentState->height; ++y) {
            const BlockState& cell = _currentState->At({.depth = depth, .x = x, .y = y});
            if (!cell.isAlive) continue;
            const auto type = GetBlockType(cell.blockType);
            // Items and cells of unknown type are left out, so an empty result does not mean that
            // the layer holds nothing alive.
            if (type && !type->isItem) alive.push_back({x, y});
        }
    }
    return alive;
}

bool MapService::Counts(const BlockState& cell, bool includeItems) const {
    if (!cell.isAlive || cell.blockType.empty()) return false;
    const auto type = GetBlockType(cell.blockType);
    return type && (includeItems || !type->isItem);
}

// Answers the first layer at or below `from` with a cell that counts, or the map's depth when
// there is none; the callers rely on that value as the mark for "none".
int MapService::FindLivingLayer(int from, bool includeItems) const {
    const MapState& map = *_currentState;
    const int depth = std::max(map.depth, 0);
    // Walked in memory order: a dug-out map is one long run of dead cells.
    const std::size_t layer =
        static_cast<std::size_t>(std::max(map.width, 0)) * static_cast<std::size_t>(std::max(map.height, 0));
    // Bounded by the cells really present as well as by the dimensions. A zero width or height
    // makes this 0, so the loop does not run and the division by `layer` is not reached.
    const std::size_t count = std::min(map.blockStates.size(), layer * static_cast<std::size_t>(depth));
    for (std::size_t i = layer * static_cast<std::size_t>(std::clamp(from, 0, depth)); i < count; ++i) {
        // Layers lie one after another: with 4 by 5 cells a layer has 20, so index 47 is in layer
        // 2.
        if (Counts(map.blockStates[i], includeItems)) return static_cast<int>(i / layer);
    }
    return depth;
}

int MapService::GetFirstAliveLayer(bool includeItems) const {
    if (!_currentState) return 0;
    const int depth = std::max(_currentState->depth, 0);
    auto& first = _firstLiving[includeItems ? 1 : 0];
    // Cheap to check again: the remembered layer still holds a cell that counts.
    if (first && *first < depth && FindLivingLayer(*first, includeItems) != *first) first.reset();
    if (!first) first = FindLivingLayer(0, includeItems);
    return *first < depth ? *first : 0;
}

void MapService::CellChanged(int depth) {
    for (const bool includeItems : {false, true}) {
        auto& first = _firstLiving[includeItems ? 1 : 0];
        // Above the remembered layer a cell may have come to life; on or below it a change cannot
        // move the answer up (an emptied layer is seen when next asked).
        if (first && depth < *first) first.reset();
    }
}

std::vector<BlockTypeTable::Entry> MapService::GetBlockTypes() const {
    // The type table is shared, so another instance may have loaded it; this one still answers an
    // empty list until it has a map of its own.
    if (!_currentState || !_blockTypes) return {};
    return _blockTypes->Entries();
}

}  // namespace Delvik::Systems::Services
