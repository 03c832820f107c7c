// The block templates the game data names under "Blocks/Prefabs/": the whole cube, its two damage
// stages and the chest. Each carries a mesh filter, a renderer whose shared material allows instancing
// (the map renderer copies it once per block type and sets the texture) and a unit box collider.
#include "Delvik/Scene/BlockMeshes.h"
#include "engine/Core/SceneObject.h"
#include "engine/Core/Template.h"
#include "engine/Physics/BoxCollider.h"
#include "engine/Render/MeshFilter.h"
#include "engine/Render/MeshRenderer.h"

namespace Delvik::Scene {
namespace {

const std::shared_ptr<Engine::Material>& BlockMaterial() {
    static const auto material = [] {
        auto m = std::make_shared<Engine::Material>(Engine::Shader::Lit());
        m->name = "Block";
        m->enableInstancing = true;
        return m;
    }();
    return material;
}

void BuildBlock(Engine::SceneObject& root, const std::shared_ptr<Engine::Mesh>& mesh) {
    root.AddComponent<Engine::MeshFilter>(mesh);
    root.AddComponent<Engine::MeshRenderer>(BlockMaterial());
    root.AddComponent<Engine::BoxCollider>(glm::vec3(0.0f), glm::vec3(1.0f));
}

}  // namespace
}  // namespace Delvik::Scene

ENGINE_TEMPLATE(cube, "Blocks/Prefabs/Cube") {
    Delvik::Scene::BuildBlock(root, Delvik::Scene::BlockMeshes::Cube());
}
ENGINE_TEMPLATE(cubeChipped, "Blocks/Prefabs/CubeChipped") {
    Delvik::Scene::BuildBlock(root, Delvik::Scene::BlockMeshes::Chipped());
}
ENGINE_TEMPLATE(cubeCracked, "Blocks/Prefabs/CubeCracked") {
    Delvik::Scene::BuildBlock(root, Delvik::Scene::BlockMeshes::Cracked());
}
ENGINE_TEMPLATE(chest, "Blocks/Prefabs/Chest") {
    Delvik::Scene::BuildBlock(root, Delvik::Scene::BlockMeshes::Chest());
}
