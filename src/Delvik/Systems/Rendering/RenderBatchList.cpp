/*
 * Keeps the instances to draw grouped by mesh and material, each batch holding two parallel
 * vectors: the matrix at index i belongs to the cell at index i. Lookups by cell are linear scans
 * over the batches, and the removal by cell builds on them. An index or pointer handed out holds
 * only until the list next changes, while a batch id stays good until that batch is removed.
 */
#include "Delvik/Systems/Rendering/RenderBatchList.h"

#include <algorithm>

namespace Delvik::Systems::Rendering {

using Data::Models::Cell;

std::optional<RenderBatchList::InstanceRef> RenderBatchList::Find(const Cell& cell) const {
    for (std::size_t b = 0; b < _batches.size(); ++b) {
        const auto& cells = _batches[b].Cells;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (cells[i] == cell) return InstanceRef{b, i};
        }
    }
    return std::nullopt;
}

// The pointer leads into the batch's own vector, so an append or removal can leave it dangling or
// on another block. Look it up again after each change.
glm::mat4* RenderBatchList::FindMatrix(const Cell& cell) {
    const auto ref = Find(cell);
    return ref ? &_batches[ref->batch].Matrices[ref->index] : nullptr;
}

void RenderBatchList::Append(const std::shared_ptr<const Engine::Mesh>& mesh,
                             const std::shared_ptr<Engine::Material>& material, const Cell& cell,
                             const glm::mat4& matrix) {
    auto it = std::find_if(_batches.begin(), _batches.end(),
                           [&](const RenderBatch& b) { return b.Mesh == mesh && b.Material == material; });
    if (it == _batches.end()) {
        AddBatch(mesh, material);
        // AddBatch may reallocate the vector, which would invalidate the earlier iterator.
        it = std::prev(_batches.end());
    }
    it->Matrices.push_back(matrix);
    it->Cells.push_back(cell);
}

std::uint64_t RenderBatchList::AddBatch(std::shared_ptr<const Engine::Mesh> mesh,
                                        std::shared_ptr<Engine::Material> material) {
    RenderBatch batch;
    batch.Mesh = std::move(mesh);
    batch.Material = std::move(material);
    // Ids are not reused: with batches 1, 2 and 3, removing 2 moves batch 3 from position 2 to 1,
    // and the next batch gets id 4.
    batch.Id = _nextId++;
    _batches.push_back(std::move(batch));
    return _batches.back().Id;
}

RenderBatch* RenderBatchList::FindBatch(std::uint64_t id) {
    for (auto& b : _batches) {
        if (b.Id == id) return &b;
    }
    return nullptr;
}

bool RenderBatchList::RemoveBatch(std::uint64_t id) {
    const auto it =
        std::find_if(_batches.begin(), _batches.end(), [&](const RenderBatch& b) { return b.Id == id; });
    if (it == _batches.end()) return false;
    _batches.erase(it);
    return true;
}

void RenderBatchList::RemoveAt(const InstanceRef& ref) {
    if (ref.batch >= _batches.size()) return;
    auto& batch = _batches[ref.batch];
    if (ref.index >= batch.Matrices.size()) return;
    // Both vectors lose the same index to stay paired: erasing index 1 of A, B, C moves C from 2
    // to 1. An emptied batch stays in the list.
    batch.Matrices.erase(batch.Matrices.begin() + static_cast<std::ptrdiff_t>(ref.index));
    batch.Cells.erase(batch.Cells.begin() + static_cast<std::ptrdiff_t>(ref.index));
}

bool RenderBatchList::Remove(const Cell& cell) {
    const auto ref = Find(cell);
    if (!ref) return false;
    RemoveAt(*ref);
    return true;
}

std::size_t RenderBatchList::CountInstances(const Cell& cell) const {
    std::size_t n = 0;
    for (const auto& b : _batches)
        n += static_cast<std::size_t>(std::count(b.Cells.begin(), b.Cells.end(), cell));
    return n;
}

std::size_t RenderBatchList::InstanceCount() const {
    std::size_t n = 0;
    for (const auto& b : _batches) n += b.Matrices.size();
    return n;
}

}  // namespace Delvik::Systems::Rendering
