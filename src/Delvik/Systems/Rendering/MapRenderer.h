#pragma once
// Draws the block map with one instanced draw per (mesh, material), keeps a box collider for each
// living block of the top layers of the drawn window, and turns a press on one into OnBlockClicked.
// It owns no game state: the map is the map service's, shared, and every change of a cell arrives as
// a call. Draw-list, collider and animation-slot bookkeeping is plain data, so it runs headless.
#include "Delvik/Systems/Data/Models/BlockPrefab.h"
#include "Delvik/Systems/Data/Models/BlockTypeTable.h"
#include "Delvik/Systems/Rendering/BlockCoroutines.h"
#include "Delvik/Systems/Rendering/IMapRenderer.h"
#include "Delvik/Systems/Rendering/RenderBatchList.h"
#include "engine/Core/Handle.h"
#include "engine/Core/Task.h"

#include <glm/vec3.hpp>

#include <array>
#include <climits>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Engine {
class Camera;
class SceneObject;
class Template;
}  // namespace Engine

namespace Delvik::Systems::Rendering {

class MapRenderer final : public IMapRenderer {
public:
    using RenderBatch = Rendering::RenderBatch;
    using BlockCoroutines = Rendering::BlockCoroutines;

    static constexpr int MaxCollidersDepth = 5;

    struct Wall {
        glm::vec3 centre;
        glm::vec3 size;
    };
    // The four "BoundCollider" boxes around a width x height footprint, from four layers above the
    // window's first layer down to the top face of its last one.
    static std::array<Wall, 4> WallLayout(int width, int height, int minDepth, int maxDepth);

    void SetMap(std::shared_ptr<const Data::Models::MapState> mapState) override;
    void SetVisibleDepthRange(int minDepth, int maxDepth) override;
    void ReplaceBlock(int depth, int x, int y, std::shared_ptr<const Data::Models::BlockType> blockType,
                      const Data::Models::BlockState& blockState) override;
    void RemoveBlock(int depth, int x, int y) override;
    std::optional<Data::Models::Cell> GetColliderPosition(const Engine::BoxCollider& collider) const override;

    void PulseBlock(int depth, int x, int y, float maxScale, float duration) override;
    void HighlightBlock(int depth, int x, int y, glm::vec4 highlightColor, float duration) override;
    void HighlightBlocks(const std::vector<Data::Models::Cell>& positions, glm::vec4 color,
                         float duration) override;
    void FallBlock(int depth, int x, int y, int targetDepth) override;

    // Read access for the scene's tools and for tests.
    const std::vector<RenderBatch>& RenderBatches() const { return _renderBatches.Batches(); }
    const RenderBatchList& Batches() const { return _renderBatches; }
    Engine::SceneObject* ColliderContainer() const { return _colliderContainer.Get(); }
    std::size_t BlockColliderCount() const { return _colliderCoords.size(); }
    // Living blocks of the window left undrawn because every face touches a solid neighbour.
    std::size_t HiddenBlockCount() const { return _hiddenCount; }
    int MinVisibleDepth() const { return _minVisibleDepth; }
    int MaxVisibleDepth() const { return _maxVisibleDepth; }
    // How many full rebuilds ran (a window equal to the current one must not add one).
    std::uint64_t RebuildCount() const { return _rebuildCount; }

protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    struct ColliderEntry {
        Engine::Handle<Engine::BoxCollider> collider;
        Data::Models::Cell cell;
    };

    void ClearColliders();
    void CreateColliderContainer();
    void BuildWalls();
    void UpdateBatches();
    void CreateColliderAt(int x, int y, int z, const Data::Models::BlockType& blockType);
    void UpdateColliderAt(const Data::Models::Cell& cell, const Data::Models::BlockType& blockType);
    ColliderEntry* FindColliderEntry(const Data::Models::Cell& cell);
    void EraseColliderEntry(const Engine::BoxCollider& collider);

    std::shared_ptr<Engine::Material> GetBlockMaterial(const Data::Models::BlockType& blockType);
    std::shared_ptr<const Engine::Mesh> GetBlockMesh(const Data::Models::BlockType& blockType,
                                                     const Data::Models::BlockState& blockState) const;
    const Engine::Template* GetBlockPrefab(const Data::Models::BlockType& blockType,
                                           const Data::Models::BlockState& blockState) const;
    const Engine::Template* TemplateOf(const Data::Models::BlockType& blockType) const;
    bool IsAliveInMap(const Data::Models::Cell& cell) const;

    // A block none of whose faces can show is left out of the draw list (its collider stays); these
    // track which cells are, so that a change next to one can bring it back.
    bool IsSolid(const Data::Models::Cell& cell);
    bool IsEnclosed(const Data::Models::Cell& cell, const std::optional<Data::Models::Cell>& gone);
    bool InWindow(const Data::Models::Cell& cell) const;
    std::size_t HiddenIndex(const Data::Models::Cell& cell) const;
    void Reveal(const Data::Models::Cell& cell);
    void RevealNeighbours(const Data::Models::Cell& cell, const std::optional<Data::Models::Cell>& gone);

    void HandleInput();

    static Engine::Task<> PulseRoutine(Engine::Handle<MapRenderer> self, Data::Models::Cell cell,
                                       float maxScale, float duration, AnimationSlot run);
    static Engine::Task<> HighlightRoutine(Engine::Handle<MapRenderer> self, float duration,
                                           AnimationSlot run);
    static Engine::Task<> FallRoutine(Engine::Handle<MapRenderer> self, Data::Models::Cell cell,
                                      int targetDepth, AnimationSlot run);
    struct HighlightState;
    void FinishHighlight(const HighlightState& state);

    std::unordered_map<std::string, std::shared_ptr<Engine::Material>> _blockMaterials;
    std::vector<ColliderEntry> _colliderCoords;
    RenderBatchList _renderBatches;
    std::vector<Data::Models::BlockPrefab> _additionalPrefabs;
    const Data::Models::BlockTypeTable* _blockTypes = nullptr;  // the loader's table lives for the process
    const Engine::Template* _mainPrefab = nullptr;              // templates live for the process
    std::shared_ptr<const Data::Models::MapState> _mapState;
    int _minVisibleDepth = 0;
    int _maxVisibleDepth = INT_MAX;
    Engine::Handle<Engine::Camera> _mainCamera;
    Engine::Handle<Engine::SceneObject> _colliderContainer;
    BlockOperations _blockOperations;
    std::uint64_t _rebuildCount = 0;
    std::vector<bool> _hidden;  // by map index
    std::size_t _hiddenCount = 0;
};

}  // namespace Delvik::Systems::Rendering
