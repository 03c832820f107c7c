/*
 * Records draw calls instead of drawing. SetView stores the view whose matrix later draws copy, so
 * one frame can hold draws from several views; BeginFrame empties the frame but keeps that view
 * and the running totals.
 */
#include "engine/Render/RenderBackend.h"

namespace Engine {

void NullBackend::BeginFrame(int, int, const glm::vec4&) {
    _frame.clear();
    ++_framesBegun;
}

void NullBackend::SetView(const ViewData& view, const LightData&) {
    _view = view;
}

void NullBackend::DrawMeshInstanced(const std::shared_ptr<const Mesh>& mesh, int subMesh,
                                    const std::shared_ptr<const Material>& material,
                                    std::span<const glm::mat4> matrices, std::span<const glm::vec4> colors) {
    DrawCall call{mesh, subMesh, material, matrices.size(), !colors.empty(), _view.viewProjection, {}};
    // instanceCount is recorded either way, so InstanceCount works without the matrices.
    if (keepMatrices) call.matrices.assign(matrices.begin(), matrices.end());
    _frame.push_back(std::move(call));
    ++_total;
}

std::size_t NullBackend::InstanceCount() const {
    std::size_t n = 0;
    for (const auto& c : _frame) n += c.instanceCount;
    return n;
}

}  // namespace Engine
