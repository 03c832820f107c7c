#pragma once
// What the level's services ask of the map renderer. The renderer is a scene component, so the
// interface is one too: services keep an Engine::Handle<IMapRenderer> and a test can put a fake on a
// scene object instead of the real renderer.
#include "Delvik/Systems/Data/Models/BlockState.h"
#include "Delvik/Systems/Data/Models/BlockType.h"
#include "Delvik/Systems/Data/Models/Coordinates.h"
#include "Delvik/Systems/Data/Models/MapState.h"
#include "engine/Core/Component.h"
#include "engine/Core/Event.h"

#include <glm/vec4.hpp>

#include <memory>
#include <optional>
#include <vector>

namespace Engine {
class BoxCollider;
}

namespace Delvik::Systems::Rendering {

class IMapRenderer : public Engine::Component {
public:
    // A press on a block collider: depth, x, y.
    Engine::Event<int, int, int> OnBlockClicked;

    // The map is shared with the map service: the renderer reads the cells it is given each time it
    // rebuilds, and follows single changes through ReplaceBlock and RemoveBlock.
    virtual void SetMap(std::shared_ptr<const Data::Models::MapState> mapState) = 0;
    // The window of drawn layers, both inclusive; the same window twice rebuilds nothing.
    virtual void SetVisibleDepthRange(int minDepth, int maxDepth) = 0;
    // Re-draws a living, drawn block with the type and damage stage of `blockState`; never adds one.
    // `blockType` is empty for an empty cell.
    virtual void ReplaceBlock(int depth, int x, int y,
                              std::shared_ptr<const Data::Models::BlockType> blockType,
                              const Data::Models::BlockState& blockState) = 0;
    // Takes the block out of the picture with its collider and its animations.
    virtual void RemoveBlock(int depth, int x, int y) = 0;
    // The cell of a block collider; nothing for walls and foreign colliders.
    virtual std::optional<Data::Models::Cell> GetColliderPosition(
        const Engine::BoxCollider& collider) const = 0;

    virtual void PulseBlock(int depth, int x, int y, float maxScale, float duration) = 0;
    virtual void HighlightBlock(int depth, int x, int y, glm::vec4 highlightColor, float duration) = 0;
    virtual void HighlightBlocks(const std::vector<Data::Models::Cell>& positions, glm::vec4 color,
                                 float duration) = 0;
    virtual void FallBlock(int depth, int x, int y, int targetDepth) = 0;
};

}  // namespace Delvik::Systems::Rendering
