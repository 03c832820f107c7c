#pragma once
// The renderer's draw list: batches of one mesh and one material, each instance tagged with the cell
// it draws. Animations and edits find a block by its cell every time they touch it, never by a stored
// index, so removals and moves elsewhere in a batch cannot make them write the wrong block.
#include "Delvik/Systems/Data/Models/Coordinates.h"

#include <glm/mat4x4.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace Engine {
class Mesh;
class Material;
}  // namespace Engine

namespace Delvik::Systems::Rendering {

struct RenderBatch {
    std::shared_ptr<const Engine::Mesh> Mesh;
    std::shared_ptr<Engine::Material> Material;
    std::vector<glm::mat4> Matrices;
    std::vector<Data::Models::Cell> Cells;  // the cell of each matrix, in the same order
    std::uint64_t Id = 0;                   // tells this batch from an equal one made later
};

class RenderBatchList {
public:
    struct InstanceRef {
        std::size_t batch = 0;
        std::size_t index = 0;
    };

    const std::vector<RenderBatch>& Batches() const { return _batches; }
    RenderBatch& At(std::size_t batch) { return _batches[batch]; }
    std::size_t size() const { return _batches.size(); }
    bool empty() const { return _batches.empty(); }

    // The first instance of `cell`: batches in list order, then instances in list order.
    std::optional<InstanceRef> Find(const Data::Models::Cell& cell) const;
    glm::mat4* FindMatrix(const Data::Models::Cell& cell);

    // Appends to the first batch of this mesh and material, or to a new batch at the end.
    void Append(const std::shared_ptr<const Engine::Mesh>& mesh,
                const std::shared_ptr<Engine::Material>& material, const Data::Models::Cell& cell,
                const glm::mat4& matrix);
    // A new batch at the end, even when one of the same pair exists; answers its id.
    std::uint64_t AddBatch(std::shared_ptr<const Engine::Mesh> mesh,
                           std::shared_ptr<Engine::Material> material);
    RenderBatch* FindBatch(std::uint64_t id);
    bool RemoveBatch(std::uint64_t id);

    void RemoveAt(const InstanceRef& ref);
    // Removes the first instance of `cell`; answers whether there was one.
    bool Remove(const Data::Models::Cell& cell);
    void Clear() { _batches.clear(); }

    std::size_t CountInstances(const Data::Models::Cell& cell) const;
    std::size_t InstanceCount() const;

private:
    std::vector<RenderBatch> _batches;
    std::uint64_t _nextId = 1;
};

}  // namespace Delvik::Systems::Rendering
