/*
 * Draws the visible depth window of a block map in instanced batches, gives its upper layers box
 * colliders for clicks, and animates single blocks. SetMap and SetVisibleDepthRange rebuild
 * everything from the shared map, while ReplaceBlock and RemoveBlock patch one cell. A block
 * enclosed by whole cubes is only flagged in _hidden, until a neighbour opens up or an animation
 * needs it drawn. Each frame Update draws the batches and then turns a press into OnBlockClicked.
 * Animations find their block by cell again on every step, because batches and colliders can
 * change between frames.
 */
#include "Delvik/Systems/Rendering/MapRenderer.h"

#include "Delvik/Systems/Animation/BlockAnimations.h"
#include "Delvik/Systems/Data/Loaders/BlocksLoader.h"
#include "Delvik/Systems/Rendering/MatrixExtensions.h"
#include "engine/Core/Scene.h"
#include "engine/Core/SceneObject.h"
#include "engine/Core/Template.h"
#include "engine/Core/Time.h"
#include "engine/Physics/BoxCollider.h"
#include "engine/Physics/Physics.h"
#include "engine/Platform/Input.h"
#include "engine/Render/Camera.h"
#include "engine/Render/Graphics.h"
#include "engine/Render/Material.h"
#include "engine/Render/MeshFilter.h"
#include "engine/Render/MeshRenderer.h"
#include "engine/Render/Texture.h"

#include <algorithm>

namespace Delvik::Systems::Rendering {

using Data::Loaders::BlocksLoader;
using Data::Models::BlockState;
using Data::Models::BlockType;
using Data::Models::Cell;

namespace {

// Reads a component straight from the template's prototype, so nothing has to be instantiated to
// learn its mesh, material or box. Null when the prototype or the component is missing.
template <typename T>
T* PrototypePart(const Engine::Template& prefab) {
    auto* prototype = prefab.prototype();
    return prototype ? prototype->GetComponent<T>() : nullptr;
}

}  // namespace

// Four thin boxes around the footprint. Cells are centred on whole coordinates, so for width 10
// the side walls stand at x -0.5 and 9.5. With minDepth 0 and maxDepth 5 the height is 9 and the
// centre y is 0, which makes the walls span y -4.5 to 4.5.
std::array<MapRenderer::Wall, 4> MapRenderer::WallLayout(int width, int height, int minDepth, int maxDepth) {
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    const float min = static_cast<float>(minDepth);
    const float max = static_cast<float>(maxDepth);
    const float wallHeight = max - min + 4.0f;
    const float c = (5.0f - min - max) / 2.0f;
    return {{
        {{(w - 1.0f) / 2.0f, c, h - 0.5f}, {w, wallHeight, 0.1f}},
        {{(w - 1.0f) / 2.0f, c, -0.5f}, {w, wallHeight, 0.1f}},
        {{w - 0.5f, c, (h - 1.0f) / 2.0f}, {0.1f, wallHeight, h}},
        {{-0.5f, c, (h - 1.0f) / 2.0f}, {0.1f, wallHeight, h}},
    }};
}

// No map is set yet at this point in the usual order, so the container starts without walls;
// SetMap builds them through ClearColliders.
void MapRenderer::Awake() {
    _mainCamera = Engine::Camera::main();
    CreateColliderContainer();
}

// The types, prefabs and map must be in place before the two rebuilding calls, since both read
// them. A null map leaves an empty collider container and no batches. Materials cached by block id
// are kept from one map to the next.
void MapRenderer::SetMap(std::shared_ptr<const Data::Models::MapState> mapState) {
    _blockTypes = &BlocksLoader::LoadBlocks();
    _additionalPrefabs = BlocksLoader::LoadAdditionalPrefabs();
    _mapState = std::move(mapState);
    _mainPrefab = _mapState ? BlocksLoader::GetPrefab(_mapState->mainPrefab) : nullptr;
    ClearColliders();
    UpdateBatches();
}

// The window is stored even without a map, so that a later SetMap builds with it.
void MapRenderer::SetVisibleDepthRange(int minDepth, int maxDepth) {
    if (minDepth == _minVisibleDepth && maxDepth == _maxVisibleDepth) return;
    _minVisibleDepth = minDepth;
    _maxVisibleDepth = maxDepth;
    if (!_mapState) return;
    ClearColliders();
    UpdateBatches();
}

// --- colliders -------------------------------------------------------------------------------------

void MapRenderer::ClearColliders() {
    if (auto* holder = _colliderContainer.Get()) {
        // Inactive at once so that rays and overlaps of this frame no longer meet the old colliders;
        // the object itself goes at the end of the frame.
        holder->SetActive(false);
        Engine::Destroy(*holder);
    }
    // The entries point at colliders of the holder just destroyed. The new container follows at
    // once, because walls and block colliders both need one.
    _colliderCoords.clear();
    CreateColliderContainer();
}

void MapRenderer::CreateColliderContainer() {
    auto& holder = scene().CreateObject("BlockColliders", &sceneObject());
    holder.transform().SetLocalPosition(glm::vec3(0.0f));
    // Set before BuildWalls, which makes the walls children of this container and gives up when
    // there is none.
    _colliderContainer = &holder;
    BuildWalls();
}

void MapRenderer::BuildWalls() {
    if (!_mapState || !_colliderContainer) return;
    // The default window reaches to the last int: stop the walls at the map's last layer, where the
    // drawing stops too, rather than make boxes billions of units tall.
    const int last = std::min(_maxVisibleDepth, _mapState->depth - 1);
    // The wall height would be zero or negative: with last 9, a window starting at 13 gives 0 and
    // no walls, one starting at 12 gives 1. The wider type keeps the subtraction from overflowing.
    if (static_cast<long long>(last) - _minVisibleDepth + 4 <= 0) return;
    for (const auto& wall : WallLayout(_mapState->width, _mapState->height, _minVisibleDepth, last)) {
        auto& object = scene().CreateObject("BoundCollider", _colliderContainer.Get());
        // Pointer rays pass through the walls and reach the blocks behind them.
        object.SetLayer(Engine::Scene::IgnoreRaycastLayer);
        object.AddComponent<Engine::BoxCollider>(wall.centre, wall.size, false);
    }
}

// Here z is the depth, while Cell and CellPosition take the depth first. Items get a trigger,
// other blocks a solid box. A template without a box leaves the block without a collider, so it
// can be drawn but not clicked.
void MapRenderer::CreateColliderAt(int x, int y, int z, const BlockType& blockType) {
    const auto* prefab = TemplateOf(blockType);
    if (!prefab || !_colliderContainer) return;
    const auto* box = PrototypePart<Engine::BoxCollider>(*prefab);
    if (!box) return;
    auto* collider = _colliderContainer->AddComponent<Engine::BoxCollider>(
        box->center() + MatrixExtensions::CellPosition(z, x, y), box->size(), blockType.isItem);
    _colliderCoords.push_back({collider, Cell{z, x, y}});
}

// Brings an existing collider in line with a new type and never creates one. Setting the centre
// also returns a collider to its cell when a fall was stopped on the way.
void MapRenderer::UpdateColliderAt(const Cell& cell, const BlockType& blockType) {
    // A retype (the anvil's chest turned into a diamond block) changes what the collider must be:
    // a chest's trigger would keep the new block out of the instruments' overlaps.
    auto* entry = FindColliderEntry(cell);
    auto* collider = entry ? entry->collider.Get() : nullptr;
    const auto* prefab = TemplateOf(blockType);
    const auto* box = prefab ? PrototypePart<Engine::BoxCollider>(*prefab) : nullptr;
    if (!collider || !box) return;
    const glm::vec3 centre = box->center() + MatrixExtensions::CellPosition(cell.depth, cell.x, cell.y);
    if (collider->isTrigger() != blockType.isItem) collider->SetTrigger(blockType.isItem);
    if (collider->size() != box->size()) collider->SetSize(box->size());
    if (collider->center() != centre) collider->SetCenter(centre);
}

// The pointer leads into the vector, so it holds only until an entry is added or erased.
MapRenderer::ColliderEntry* MapRenderer::FindColliderEntry(const Cell& cell) {
    const auto it = std::find_if(_colliderCoords.begin(), _colliderCoords.end(),
                                 [&](const ColliderEntry& e) { return e.cell == cell; });
    return it == _colliderCoords.end() ? nullptr : &*it;
}

// Walls are never entered in _colliderCoords, so they give nothing here.
std::optional<Cell> MapRenderer::GetColliderPosition(const Engine::BoxCollider& collider) const {
    for (const auto& entry : _colliderCoords) {
        if (entry.collider == &collider) return entry.cell;
    }
    return std::nullopt;
}

// --- batches ---------------------------------------------------------------------------------------

void MapRenderer::UpdateBatches() {
    ++_rebuildCount;
    _renderBatches.Clear();
    _hidden.clear();
    _hiddenCount = 0;
    if (!_mapState || !_blockTypes) return;
    const auto& map = *_mapState;
    if (_maxVisibleDepth < _minVisibleDepth) return;
    // Sized only once there is a map and a valid window. Until then the list stays empty, and
    // HiddenIndex finds no cell in it.
    _hidden.assign(map.blockStates.size(), false);
    const int first = std::max(_minVisibleDepth, 0);
    for (int x = 0; x < map.width; ++x) {
        for (int y = 0; y < map.height; ++y) {
            for (int d = first; d < map.depth && d <= _maxVisibleDepth; ++d) {
                const auto index = static_cast<std::size_t>(map.GetIndex(x, y, d));
                if (index >= map.blockStates.size()) continue;
                const BlockState& state = map.blockStates[index];
                if (!state.isAlive || state.blockType.empty()) continue;
                const auto type = _blockTypes->Find(state.blockType);
                if (!type) continue;
                auto material = GetBlockMaterial(*type);
                auto mesh = GetBlockMesh(*type, state);
                // A block that cannot be drawn gets no collider either.
                if (!material || !mesh) continue;
                // Only the first MaxCollidersDepth layers of the window get colliders. This comes
                // before the enclosure test, so a hidden block has its collider ready for when it
                // is uncovered.
                if (static_cast<long long>(d) < static_cast<long long>(_minVisibleDepth) + MaxCollidersDepth)
                    CreateColliderAt(x, y, d, *type);
                if (IsEnclosed(Cell{d, x, y}, std::nullopt)) {
                    // _hiddenCount must equal the number of set flags, because RevealNeighbours
                    // trusts a zero to skip its work.
                    _hidden[index] = true;
                    ++_hiddenCount;
                    continue;
                }
                _renderBatches.Append(
                    mesh, material, Cell{d, x, y},
                    MatrixExtensions::TranslationScale(MatrixExtensions::CellPosition(d, x, y)));
            }
        }
    }
}

// Ignores damage, unlike GetBlockPrefab: the material and the collider box come from this template
// at every stage of health, and only the mesh follows the damage.
const Engine::Template* MapRenderer::TemplateOf(const BlockType& blockType) const {
    return blockType.HasCustomPrefab() ? BlocksLoader::GetPrefab(blockType.customPrefab) : _mainPrefab;
}

// One material per block id, made on first use. A failure is not cached, so the next call tries
// again.
std::shared_ptr<Engine::Material> MapRenderer::GetBlockMaterial(const BlockType& blockType) {
    if (const auto it = _blockMaterials.find(blockType.id); it != _blockMaterials.end()) return it->second;
    auto texture = BlocksLoader::GetTexture(blockType.textureName);
    if (!texture) return nullptr;
    const auto* prefab = TemplateOf(blockType);
    if (!prefab) return nullptr;
    const auto* renderer = PrototypePart<Engine::MeshRenderer>(*prefab);
    if (!renderer || !renderer->sharedMaterial()) return nullptr;
    // Types can share a template but differ in texture, so each needs its own copy; writing to the
    // shared material would change them all. Update draws instanced, hence the flag below.
    auto material = renderer->sharedMaterial()->Clone();
    material->mainTexture = std::move(texture);
    material->enableInstancing = true;
    _blockMaterials.emplace(blockType.id, material);
    return material;
}

const Engine::Template* MapRenderer::GetBlockPrefab(const BlockType& blockType,
                                                    const BlockState& blockState) const {
    if (blockType.HasCustomPrefab()) return BlocksLoader::GetPrefab(blockType.customPrefab);
    const float f = blockState.health / blockState.maxHealth;
    for (const auto& stage : _additionalPrefabs) {
        // The first stage whose threshold lies above the health ratio wins, so the list order
        // matters. With thresholds 0.25 and then 0.5, a ratio of 0.1 takes the first, exactly 0.25
        // takes the second, and 0.5 or more keeps the main prefab.
        if (stage.heathLessPercent > f) return BlocksLoader::GetPrefab(stage.prefabName);
    }
    return _mainPrefab;
}

std::shared_ptr<const Engine::Mesh> MapRenderer::GetBlockMesh(const BlockType& blockType,
                                                              const BlockState& blockState) const {
    const auto* prefab = GetBlockPrefab(blockType, blockState);
    if (!prefab) return nullptr;
    const auto* filter = PrototypePart<Engine::MeshFilter>(*prefab);
    return filter ? filter->sharedMesh : nullptr;
}

// Asks the map alone: a cell outside the visible window can still be alive.
bool MapRenderer::IsAliveInMap(const Cell& cell) const {
    if (!_mapState || !_mapState->Contains(cell)) return false;
    const auto index = static_cast<std::size_t>(_mapState->GetIndex(cell));
    return index < _mapState->blockStates.size() && _mapState->blockStates[index].isAlive;
}

bool MapRenderer::InWindow(const Cell& cell) const {
    return _mapState && _mapState->Contains(cell) && cell.depth >= _minVisibleDepth &&
           cell.depth <= _maxVisibleDepth;
}

// The size of _hidden stands for "no flag", so callers must compare the result with it before they
// index.
std::size_t MapRenderer::HiddenIndex(const Cell& cell) const {
    if (!InWindow(cell)) return _hidden.size();
    const auto index = static_cast<std::size_t>(_mapState->GetIndex(cell));
    return index < _hidden.size() ? index : _hidden.size();
}

// Only a whole cube hides what is behind it: items and damage stages are smaller than their cell.
bool MapRenderer::IsSolid(const Cell& cell) {
    if (!InWindow(cell) || !_blockTypes || !_mainPrefab) return false;
    const auto index = static_cast<std::size_t>(_mapState->GetIndex(cell));
    if (index >= _mapState->blockStates.size()) return false;
    const BlockState& state = _mapState->blockStates[index];
    if (!state.isAlive || state.blockType.empty()) return false;
    const auto type = _blockTypes->Find(state.blockType);
    // Comparing templates is the test for a whole cube: a damage stage or another custom prefab
    // yields a different one.
    if (!type || type->isItem || GetBlockPrefab(*type, state) != _mainPrefab) return false;
    // A neighbour that cannot be drawn would leave a hole, so it hides nothing. This call may also
    // fill the material cache, which is why the method is not const.
    return GetBlockMaterial(*type) && GetBlockMesh(*type, state);
}

// True when all six neighbours are solid. `gone` names a cell to treat as empty although the map
// may still call it alive. Needs a map. In a window from layer 2 to 7 of a deep enough map, only
// layers 3 to 6 can hold enclosed blocks.
bool MapRenderer::IsEnclosed(const Cell& cell, const std::optional<Cell>& gone) {
    const auto& map = *_mapState;
    const int first = std::max(_minVisibleDepth, 0);
    const int last = std::min(_maxVisibleDepth, map.depth - 1);
    // The window's sides and its first and last layers show.
    if (cell.x <= 0 || cell.y <= 0 || cell.x >= map.width - 1 || cell.y >= map.height - 1 ||
        cell.depth <= first || cell.depth >= last)
        return false;
    static constexpr std::array<std::array<int, 3>, 6> Sides{
        {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}}};
    for (const auto& [dd, dx, dy] : Sides) {
        const Cell side{cell.depth + dd, cell.x + dx, cell.y + dy};
        if (side == gone || !IsSolid(side)) return false;
    }
    return true;
}

// Puts a hidden block into the batches and does nothing for a cell that is not flagged. This goes
// one way: only a rebuild hides blocks again, so a block revealed for an animation stays drawn
// afterwards.
void MapRenderer::Reveal(const Cell& cell) {
    const auto index = HiddenIndex(cell);
    if (index >= _hidden.size() || !_hidden[index]) return;
    // Cleared before the checks below, so flag and count stay in step even when nothing can be
    // drawn.
    _hidden[index] = false;
    --_hiddenCount;
    const BlockState& state = _mapState->blockStates[index];
    if (!state.isAlive) return;
    const auto type = _blockTypes->Find(state.blockType);
    if (!type) return;
    auto material = GetBlockMaterial(*type);
    auto mesh = GetBlockMesh(*type, state);
    if (!material || !mesh) return;
    _renderBatches.Append(
        mesh, material, cell,
        MatrixExtensions::TranslationScale(MatrixExtensions::CellPosition(cell.depth, cell.x, cell.y)));
}

// Draws those of the six neighbours that are no longer enclosed. IsEnclosed judges them by the
// map, so a changed block must already be stored there, or be passed as `gone`.
void MapRenderer::RevealNeighbours(const Cell& cell, const std::optional<Cell>& gone) {
    if (_hiddenCount == 0) return;
    static constexpr std::array<std::array<int, 3>, 6> Sides{
        {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}}};
    for (const auto& [dd, dx, dy] : Sides) {
        const Cell side{cell.depth + dd, cell.x + dx, cell.y + dy};
        const auto index = HiddenIndex(side);
        if (index < _hidden.size() && _hidden[index] && !IsEnclosed(side, gone)) Reveal(side);
    }
}

// --- single cells ----------------------------------------------------------------------------------

void MapRenderer::ReplaceBlock(int depth, int x, int y, std::shared_ptr<const BlockType> blockType,
                               const BlockState& blockState) {
    const Cell cell{depth, x, y};
    // The new block may be smaller than a cube, or none at all.
    RevealNeighbours(cell, std::nullopt);
    if (!blockState.isAlive) return;
    // Before the lookup below: stopping a highlight moves the block from its temporary batch back
    // to its own, which would make an earlier `ref` stale.
    _blockOperations.Get(x, y, depth).StopAll();
    const auto ref = _renderBatches.Find(cell);
    if (!ref) {
        // Left out of the picture, it still keeps the collider of its type.
        if (const auto index = HiddenIndex(cell); blockType && index < _hidden.size() && _hidden[index])
            UpdateColliderAt(cell, *blockType);
        return;
    }
    // The mesh may change with type or damage, so the instance is taken out and appended anew
    // rather than edited in place.
    _renderBatches.RemoveAt(*ref);
    if (!blockType) return;
    UpdateColliderAt(cell, *blockType);
    auto material = GetBlockMaterial(*blockType);
    auto mesh = GetBlockMesh(*blockType, blockState);
    if (!material || !mesh) return;
    _renderBatches.Append(mesh, material, cell,
                          MatrixExtensions::TranslationScale(MatrixExtensions::CellPosition(depth, x, y)));
}

void MapRenderer::RemoveBlock(int depth, int x, int y) {
    const Cell cell{depth, x, y};
    if (auto* entry = FindColliderEntry(cell)) {
        if (auto* collider = entry->collider.Get()) {
            collider->SetEnabled(false);  // out of this frame's rays and overlaps already
            Engine::Destroy(*collider);
        }
        // The pointer's distance from the start of the vector is the index to erase; `entry` must
        // not be used after this.
        _colliderCoords.erase(_colliderCoords.begin() + (entry - _colliderCoords.data()));
    }
    // Stopping a highlight can put the block back into its batch while the map still calls it
    // alive, so this must come before the removal from the batches.
    _blockOperations.Take(x, y, depth).StopAll();
    _renderBatches.Remove(cell);
    // An enclosed block was in no batch; its flag has to go, or a later Reveal could draw it.
    if (const auto index = HiddenIndex(cell); index < _hidden.size() && _hidden[index]) {
        _hidden[index] = false;
        --_hiddenCount;
    }
    // The map may still call the cell alive: the caller marks it dead after this.
    RevealNeighbours(cell, cell);
}

void MapRenderer::OnDisable() {
    // The engine cancels our routines now; stop them ourselves first so that each cleans up (a
    // highlight's red copy would stay drawn) and no slot stays taken by a routine that will not end.
    _blockOperations.StopEverything();
}

// --- per frame -------------------------------------------------------------------------------------

void MapRenderer::Update() {
    for (const auto& batch : _renderBatches.Batches()) {
        if (batch.Matrices.empty() || !batch.Mesh || !batch.Material) continue;
        Engine::Graphics::DrawMeshInstanced(batch.Mesh, 0, batch.Material, batch.Matrices);
    }
    HandleInput();
}

void MapRenderer::HandleInput() {
    using Engine::Input;
    glm::vec2 pointer;
    // A mouse press takes precedence; the first touch counts only in the frame in which it begins.
    if (Input::GetMouseButtonDown(0)) {
        pointer = Input::mousePosition();
    } else if (Input::touchCount() > 0 && Input::GetTouch(0).phase == Engine::TouchPhase::Began) {
        pointer = Input::GetTouch(0).position;
    } else {
        return;
    }
    // Only a press asks the UI whether it covers the pointer: the test casts through every canvas.
    if (Input::HasPointerOverUiTest()) {
        // Mouse and finger have separate pointer ids, and either one being over the UI swallows
        // the press.
        if (Input::IsPointerOverUi(Input::MousePointerId)) return;
        if (Input::touchCount() > 0 && Input::IsPointerOverUi(Input::GetTouch(0).fingerId)) return;
    }
    auto* camera = _mainCamera.Get();
    if (!camera) return;
    Engine::RaycastHit hit;
    if (!Engine::Physics::Raycast(camera->ScreenPointToRay(glm::vec3(pointer, 0.0f)), hit) || !hit.collider)
        return;
    // A hit on a collider that belongs to no block raises nothing.
    if (const auto cell = GetColliderPosition(*hit.collider))
        OnBlockClicked.Raise(cell->depth, cell->x, cell->y);
}

// --- animations ------------------------------------------------------------------------------------

void MapRenderer::PulseBlock(int depth, int x, int y, float maxScale, float duration) {
    auto& slots = _blockOperations.Get(x, y, depth);
    if (IsSet(slots.Pulse)) return;
    const Cell cell{depth, x, y};
    Reveal(cell);  // an animated block is drawn, whatever covers it
    if (!_renderBatches.Find(cell)) return;
    auto run = std::make_shared<AnimationRun>();
    // The slot is filled before the routine starts, so a routine that ends at once finds its own
    // run there and can clear it.
    slots.Pulse = run;
    run->SetRoutine(StartRoutine(&MapRenderer::PulseRoutine, cell, maxScale, duration, run));
}

Engine::Task<> MapRenderer::PulseRoutine(Engine::Handle<MapRenderer> self, Cell cell, float maxScale,
                                         float duration, AnimationSlot run) {
    // Clears the slot only while it still holds this run; a newer pulse may have taken it. Peek
    // avoids storing a record for a cell that was removed.
    auto finish = [&] {
        run->End();
        if (auto* slots = self->_blockOperations.Peek(cell.x, cell.y, cell.depth);
            slots && slots->Pulse == run)
            slots->Pulse = nullptr;
    };
    const auto* found = self->_renderBatches.FindMatrix(cell);
    if (!found) {
        finish();
        co_return;
    }
    Animation::PulseAnimation pulse(*found, maxScale, duration);
    // A stop in mid pulse would leave the block at a changed scale, so the clean-up writes the
    // starting matrix back if the block is still drawn.
    run->SetCleanup([self, cell, start = *found] {
        if (!self) return;
        if (auto* matrix = self->_renderBatches.FindMatrix(cell)) *matrix = start;
    });
    while (true) {
        // Looked up on every frame: after an insertion, a removal or a rebuild, a kept pointer
        // could dangle or name another block.
        auto* matrix = self->_renderBatches.FindMatrix(cell);
        if (pulse.Finished()) {
            // The last write restores the exact starting matrix, so no rounding from the steps
            // remains.
            if (matrix) *matrix = pulse.StartMatrix();
            break;
        }
        if (!matrix) break;  // no longer drawn: nothing left to animate
        *matrix = pulse.Step(Engine::Time::deltaTime());
        co_await Engine::NextFrame();
    }
    finish();
}

// What FinishHighlight needs to put the block back. Batches are remembered by id, because their
// positions in the list can shift during the highlight.
struct MapRenderer::HighlightState {
    Cell cell;
    std::uint64_t batchId = 0;
    std::size_t index = 0;
    std::uint64_t temporaryBatchId = 0;
    glm::mat4 matrix{1.0f};
    std::shared_ptr<Engine::Material> temporaryMaterial;
};

// Moves the block out of its batch into a temporary one with a tinted material; FinishHighlight
// reverses this. A cell that is already highlighted, or not drawn, is left alone.
void MapRenderer::HighlightBlock(int depth, int x, int y, glm::vec4 highlightColor, float duration) {
    auto& slots = _blockOperations.Get(x, y, depth);
    if (IsSet(slots.Highlight)) return;
    const Cell cell{depth, x, y};
    Reveal(cell);
    const auto ref = _renderBatches.Find(cell);
    if (!ref) return;

    auto state = std::make_shared<HighlightState>();
    state->cell = cell;
    {
        const auto& batch = _renderBatches.Batches()[ref->batch];
        state->batchId = batch.Id;
        state->index = ref->index;
        state->matrix = batch.Matrices[ref->index];
        // The original material is shared by the type's other blocks, which must keep their
        // colour.
        state->temporaryMaterial = batch.Material->Clone();
        state->temporaryMaterial->color = highlightColor;
        state->temporaryBatchId = _renderBatches.AddBatch(batch.Mesh, state->temporaryMaterial);
    }
    _renderBatches.RemoveAt(*ref);  // the new batch went to the end, so `ref` still names the block
    auto* temporary = _renderBatches.FindBatch(state->temporaryBatchId);
    // Matrices and Cells run in parallel: the same index in both names one block, so each change
    // is made to both.
    temporary->Matrices.push_back(state->matrix);
    temporary->Cells.push_back(cell);

    auto run = std::make_shared<AnimationRun>();
    slots.Highlight = run;
    // The run can outlive this renderer in its routine's frame: the clean-up holds a handle.
    run->SetCleanup([self = Engine::Handle<MapRenderer>(this), state] {
        if (self) self->FinishHighlight(*state);
    });
    run->SetRoutine(StartRoutine(&MapRenderer::HighlightRoutine, duration, run));
}

void MapRenderer::FinishHighlight(const HighlightState& state) {
    // Put the block back only where it still lives and is not drawn already; after a rebuild the
    // old batch is gone and the rebuilt list draws the block itself. The matrix put back is the red
    // copy's as it is now: a pulse running meanwhile animated that copy and owns its scale.
    auto* temporary = _renderBatches.FindBatch(state.temporaryBatchId);
    glm::mat4 matrix = state.matrix;
    if (temporary) {
        const auto it = std::find(temporary->Cells.begin(), temporary->Cells.end(), state.cell);
        if (it != temporary->Cells.end()) matrix = temporary->Matrices[it - temporary->Cells.begin()];
    }
    if (auto* batch = _renderBatches.FindBatch(state.batchId); batch && IsAliveInMap(state.cell)) {
        // Copies of the block drawn outside the temporary batch. One copy in all, the tinted one,
        // gives 1 - 1 = 0 and the block goes back; 2 - 1 = 1 means it is already drawn, and a
        // second copy would overlap it.
        const auto elsewhere = _renderBatches.CountInstances(state.cell) -
                               (temporary ? static_cast<std::size_t>(std::count(
                                                temporary->Cells.begin(), temporary->Cells.end(), state.cell))
                                          : 0);
        if (elsewhere == 0) {
            // The batch may have shrunk meanwhile: a remembered index of 7 in a batch that now
            // holds 5 becomes 5, the end.
            const auto at = static_cast<std::ptrdiff_t>(std::min(state.index, batch->Matrices.size()));
            batch->Matrices.insert(batch->Matrices.begin() + at, matrix);
            batch->Cells.insert(batch->Cells.begin() + at, state.cell);
        }
    }
    // Last, since `temporary` is read above, and unconditional, so the tinted copy goes even when
    // the block is not put back.
    _renderBatches.RemoveBatch(state.temporaryBatchId);
}

Engine::Task<> MapRenderer::HighlightRoutine(Engine::Handle<MapRenderer> /*self*/, float duration,
                                             AnimationSlot run) {
    co_await Engine::Delay(duration);
    // Ending normally runs the same clean-up as a stop.
    run->Stop();
}

void MapRenderer::HighlightBlocks(const std::vector<Cell>& positions, glm::vec4 color, float duration) {
    for (const auto& p : positions) HighlightBlock(p.depth, p.x, p.y, color, duration);
}

// A target outside the map is ignored. Unlike a pulse, a new fall replaces the running one; falls
// register no clean-up, so the new one starts from wherever the block was stopped.
void MapRenderer::FallBlock(int depth, int x, int y, int targetDepth) {
    if (!_mapState || targetDepth < 0 || targetDepth >= _mapState->depth) return;
    auto& slots = _blockOperations.Get(x, y, depth);
    if (auto running = std::exchange(slots.Falling, nullptr)) running->Stop();
    const Cell cell{depth, x, y};
    Reveal(cell);
    if (!_renderBatches.Find(cell)) return;
    auto run = std::make_shared<AnimationRun>();
    slots.Falling = run;
    run->SetRoutine(StartRoutine(&MapRenderer::FallRoutine, cell, targetDepth, run));
}

Engine::Task<> MapRenderer::FallRoutine(Engine::Handle<MapRenderer> self, Cell cell, int targetDepth,
                                        AnimationSlot run) {
    auto finish = [&] {
        run->End();
        if (auto* slots = self->_blockOperations.Peek(cell.x, cell.y, cell.depth);
            slots && slots->Falling == run)
            slots->Falling = nullptr;
    };
    auto* entry = self->FindColliderEntry(cell);
    const auto* start = self->_renderBatches.FindMatrix(cell);
    // A fall needs both the drawn block and its collider, so a block in a layer without colliders
    // stays where it is.
    if (!entry || !entry->collider || !start) {
        finish();
        co_return;
    }
    // A handle of its own, because `entry` points into a vector that may change while the routine
    // waits.
    const Engine::Handle<Engine::BoxCollider> collider = entry->collider;
    // The box need not be centred on the block, so its height above the block is kept for the
    // landing.
    const float colliderAboveBlock = collider->center().y - (*start)[3].y;
    glm::mat4 matrix = *start;
    // Height is the negated depth: a fall to layer 4 ends at y -4.
    Animation::FallAnimation fall(matrix[3].y, -static_cast<float>(targetDepth),
                                  Engine::Physics::gravity().y);
    while (fall.Falling()) {
        const float move = fall.Step(Engine::Time::deltaTime());
        // A rebuild or a removal took the collider: the block is no longer this routine's.
        if (!collider || !self->GetColliderPosition(*collider)) {
            finish();
            co_return;
        }
        collider->SetCenter(collider->center() + glm::vec3(0.0f, move, 0.0f));
        matrix[3].y = fall.y();
        if (auto* drawn = self->_renderBatches.FindMatrix(cell)) *drawn = matrix;
        co_await Engine::NextFrame();
    }
    matrix[3].y = fall.targetY();
    // During the fall, batch and collider entry keep the starting cell. Both take the landing cell
    // here, so that clicks and later calls find the block at its new depth.
    const Cell landed{targetDepth, cell.x, cell.y};
    if (const auto ref = self->_renderBatches.Find(cell)) {
        auto& batch = self->_renderBatches.At(ref->batch);
        batch.Matrices[ref->index] = matrix;
        batch.Cells[ref->index] = landed;
    }
    if (collider) {
        // Land the collider with the block: the steps above overshoot by up to one step.
        auto centre = collider->center();
        centre.y = fall.targetY() + colliderAboveBlock;
        collider->SetCenter(centre);
        for (auto& e : self->_colliderCoords) {
            if (e.collider == collider) e.cell = landed;
        }
    }
    // The animation slot stays under the starting cell, which is the key that `finish` looks up.
    finish();
}

}  // namespace Delvik::Systems::Rendering
