#pragma once
// Draws its object's MeshFilter mesh with its material every frame while enabled on an active object,
// placed by the object's world matrix; renderers sharing a mesh and a material go in one instanced
// draw, so per-renderer looks need a material of their own. sharedMaterial may be shared with
// other renderers (a template's); material() gives this renderer its own copy on first use, so that
// changing it (a new main texture) touches no one else.
#include "engine/Core/Component.h"
#include "engine/Render/Material.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace Engine {

class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    explicit MeshRenderer(std::shared_ptr<Material> material) : _shared(std::move(material)) {}
    ~MeshRenderer() override;

    const std::shared_ptr<Material>& sharedMaterial() const { return _shared; }
    void SetSharedMaterial(std::shared_ptr<Material> material);
    // This renderer's own material, copied from the shared one the first time it is asked for.
    const std::shared_ptr<Material>& material();
    bool hasOwnMaterial() const { return _ownsMaterial; }

    // Renderers to draw this frame, in the order they were enabled (swap-removed on disable).
    static const std::vector<MeshRenderer*>& Enabled();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<Material> _shared;
    bool _ownsMaterial = false;
    std::ptrdiff_t _slot = -1;
};

}  // namespace Engine
