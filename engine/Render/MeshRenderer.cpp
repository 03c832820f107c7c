/*
 * Keeps the list of enabled renderers and decides when a renderer gets a material of its own.
 * OnEnable remembers the slot it appended to, which lets OnDisable remove without a search.
 */
#include "engine/Render/MeshRenderer.h"

#include "engine/Render/Graphics.h"

namespace Engine {
namespace {
std::vector<MeshRenderer*>& Registry() {
    static std::vector<MeshRenderer*> enabled;
    return enabled;
}
}  // namespace

MeshRenderer::~MeshRenderer() {
    // Destruction always passes OnDisable first; this guards renderers freed by a scene teardown.
    if (_slot >= 0) OnDisable();
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    _shared = std::move(material);
    // Makes the next material() call clone again, so it does not edit the material passed in.
    _ownsMaterial = false;
}

const std::shared_ptr<Material>& MeshRenderer::material() {
    if (!_ownsMaterial) {
        _shared = _shared ? _shared->Clone() : std::make_shared<Material>();
        _ownsMaterial = true;
    }
    return _shared;
}

const std::vector<MeshRenderer*>& MeshRenderer::Enabled() {
    return Registry();
}

void MeshRenderer::OnEnable() {
    auto& r = Registry();
    _slot = static_cast<std::ptrdiff_t>(r.size());
    r.push_back(this);
    Graphics::EnsureHooked();
}

void MeshRenderer::OnDisable() {
    auto& r = Registry();
    if (_slot < 0 || _slot >= static_cast<std::ptrdiff_t>(r.size()) || r[_slot] != this) return;
    // The last renderer fills the gap: disabling A in [A, B, C] leaves [C, B]. _slot is reset
    // last, because a renderer at the end of the list rewrites its own slot here.
    r[_slot] = r.back();
    r[_slot]->_slot = _slot;
    r.pop_back();
    _slot = -1;
}

}  // namespace Engine
