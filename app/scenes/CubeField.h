#pragma once
// The block-art showcase behind the "cubes" test scene and the rendering benchmark: a field of layered
// blocks (grass over dirt over stone and ores, a stepped pit dug into it) drawn as one instanced batch per
// block texture, with a box collider on every block that can be seen from above, so that a click names
// the block under the pointer. Instanced mode draws each batch in one call; the per-cube mode draws each
// cube in its own call, for comparison.
#include "engine/Core/Component.h"
#include "engine/Render/Camera.h"
#include "engine/Render/Material.h"
#include "engine/Render/Mesh.h"

#include <glm/glm.hpp>

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Engine {
class BoxCollider;
}

namespace Scenes {

class CubeField : public Engine::Component {
public:
    struct Options {
        int width = 20;
        int height = 20;
        int depth = 25;
        bool carve = true;  // dig the stepped pit
        bool colliders = true;
        bool instanced = true;
        unsigned seed = 7;
    };
    struct Cell {
        int depth = 0, x = 0, y = 0;
    };

    void Build(const Options& options);
    void SetInstanced(bool instanced) { _options.instanced = instanced; }

    std::size_t cubeCount() const;
    std::size_t batchCount() const { return _batches.size(); }
    const Options& options() const { return _options; }
    // Whether the cell holds a cube, and the block texture name it shows.
    std::optional<std::string> BlockAt(const Cell& cell) const;
    // The cell a collider of this field stands for.
    std::optional<Cell> CellOf(const Engine::BoxCollider& collider) const;
    // A cube seen from above near the middle of the field (the input test clicks it).
    Cell SampleCell() const;

    // Frames the field with the game's oblique view (30 degrees down, turned 45 degrees).
    static void FrameCamera(Engine::Camera& camera, int width, int height, int depth);

    // Block position of a cell: (x, -depth, y), one unit per cell.
    static glm::vec3 CellCenter(const Cell& c) { return {float(c.x), float(-c.depth), float(c.y)}; }

protected:
    void Update() override;

private:
    struct Batch {
        std::string texture;
        std::shared_ptr<Engine::Mesh> mesh;
        std::shared_ptr<Engine::Material> material;
        std::vector<glm::mat4> matrices;
    };
    std::string Pick(int depth, int x, int y, unsigned& rng) const;

    Options _options;
    std::vector<Batch> _batches;
    std::vector<std::string> _cells;  // texture per cell, "" when dug out
    std::unordered_map<const Engine::BoxCollider*, Cell> _colliderCells;
};

}  // namespace Scenes
