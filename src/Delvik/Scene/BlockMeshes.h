#pragma once
// The procedural meshes of the block templates: the whole cube, its two damage stages (chips knocked off
// its edges and corners, then deep cracks as well) and the chest. All three cube meshes map the texture
// the same way, so a block keeps its look as it wears down. Built once, shared by every template copy.
#include "engine/Render/Mesh.h"

#include <functional>
#include <memory>

namespace Delvik::Scene {

class BlockMeshes {
public:
    static const std::shared_ptr<Engine::Mesh>& Cube();
    static const std::shared_ptr<Engine::Mesh>& Chipped();
    static const std::shared_ptr<Engine::Mesh>& Cracked();
    static const std::shared_ptr<Engine::Mesh>& Chest();

    // The surface of a solid made of n x n x n voxels filling the unit cube, coplanar faces merged.
    static std::shared_ptr<Engine::Mesh> FromVoxels(const char* name, int n,
                                                    const std::function<bool(int x, int y, int z)>& solid);
};

}  // namespace Delvik::Scene
