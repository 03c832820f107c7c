#pragma once
// Holds the mesh a MeshRenderer on the same object draws. The mesh is shared (templates give every copy
// the same one); replace it rather than edit it unless every user should change.
#include "engine/Core/Component.h"
#include "engine/Render/Mesh.h"

#include <memory>

namespace Engine {

class MeshFilter : public Component {
public:
    MeshFilter() = default;
    explicit MeshFilter(std::shared_ptr<Mesh> mesh) : sharedMesh(std::move(mesh)) {}

    std::shared_ptr<Mesh> sharedMesh;
};

}  // namespace Engine
