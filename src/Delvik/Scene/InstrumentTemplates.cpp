// The instrument templates under "Instruments/Prefabs/": simple procedural meshes textured from
// "Instruments/Textures/<id>" (left half of the texture: handle or body, right half: head). Each root has
// a box collider, a rigid body and a renderer with a material of its own, whose main texture the
// instrument replaces per level. The falling instruments and the stickman fall under gravity; the
// pickaxe hangs where it is put for its swing.
#include "engine/Core/SceneObject.h"
#include "engine/Core/Template.h"
#include "engine/Physics/BoxCollider.h"
#include "engine/Physics/Rigidbody.h"
#include "engine/Render/MeshFilter.h"
#include "engine/Render/MeshRenderer.h"
#include "engine/Render/Texture.h"

#include <glm/gtc/matrix_transform.hpp>

#include <functional>
#include <memory>
#include <string>

namespace Delvik::Scene {
namespace {

using Engine::Mesh;
const glm::vec2 HandleMin{0.0f, 0.0f}, HandleMax{0.5f, 1.0f}, HeadMin{0.5f, 0.0f}, HeadMax{1.0f, 1.0f};

std::shared_ptr<Mesh> Finish(std::shared_ptr<Mesh> m) {
    m->MarkModified();
    return m;
}

const std::shared_ptr<Mesh>& PickaxeMesh() {
    static const auto mesh = [] {
        auto m = std::make_shared<Mesh>("Pickaxe");
        Mesh::AppendBox(*m, {0, -0.05f, 0}, {0.09f, 0.8f, 0.09f}, HandleMin, HandleMax);
        // The head: a bar with its two points bent down.
        Mesh::AppendBox(*m, {0, 0.33f, 0}, {0.56f, 0.1f, 0.12f}, HeadMin, HeadMax);
        Mesh::AppendBox(*m, {-0.31f, 0.27f, 0}, {0.1f, 0.12f, 0.1f}, HeadMin, HeadMax);
        Mesh::AppendBox(*m, {0.31f, 0.27f, 0}, {0.1f, 0.12f, 0.1f}, HeadMin, HeadMax);
        Mesh::AppendBox(*m, {-0.37f, 0.2f, 0}, {0.06f, 0.08f, 0.07f}, HeadMin, HeadMax);
        Mesh::AppendBox(*m, {0.37f, 0.2f, 0}, {0.06f, 0.08f, 0.07f}, HeadMin, HeadMax);
        return Finish(m);
    }();
    return mesh;
}

const std::shared_ptr<Mesh>& ShovelMesh() {
    static const auto mesh = [] {
        auto m = std::make_shared<Mesh>("Shovel");
        Mesh::AppendBox(*m, {0, 0.12f, 0}, {0.08f, 0.62f, 0.08f}, HandleMin, HandleMax);
        Mesh::AppendBox(*m, {0, 0.45f, 0}, {0.22f, 0.06f, 0.08f}, HandleMin, HandleMax);  // grip
        Mesh::AppendBox(*m, {0, -0.28f, 0}, {0.34f, 0.3f, 0.05f}, HeadMin, HeadMax);       // blade
        Mesh::AppendBox(*m, {0, -0.46f, 0}, {0.24f, 0.06f, 0.05f}, HeadMin, HeadMax);      // tip
        return Finish(m);
    }();
    return mesh;
}

const std::shared_ptr<Mesh>& AnvilMesh() {
    static const auto mesh = [] {
        auto m = std::make_shared<Mesh>("Anvil");
        Mesh::AppendBox(*m, {0, -0.2f, 0}, {0.6f, 0.14f, 0.4f});    // foot
        Mesh::AppendBox(*m, {0, -0.05f, 0}, {0.3f, 0.18f, 0.24f});  // waist
        Mesh::AppendBox(*m, {0, 0.12f, 0}, {0.62f, 0.16f, 0.34f});  // face
        Mesh::AppendBox(*m, {0.38f, 0.14f, 0}, {0.16f, 0.1f, 0.18f});  // horn
        return Finish(m);
    }();
    return mesh;
}

const std::shared_ptr<Mesh>& TntMesh() {
    static const auto mesh = [] {
        auto m = std::make_shared<Mesh>("TNT");
        Mesh::AppendBox(*m, {0, 0, 0}, {0.6f, 0.6f, 0.6f});
        Mesh::AppendBox(*m, {0, 0.34f, 0}, {0.04f, 0.1f, 0.04f}, HandleMin, {0.1f, 0.1f});  // fuse
        return Finish(m);
    }();
    return mesh;
}

// Faces +Z, the way it walks.
const std::shared_ptr<Mesh>& StickmanMesh() {
    static const auto mesh = [] {
        auto m = std::make_shared<Mesh>("Stickman");
        Mesh::AppendBox(*m, {0, 0.3f, 0}, {0.22f, 0.22f, 0.22f}, HeadMin, HeadMax);        // head
        Mesh::AppendBox(*m, {0, 0.03f, 0}, {0.1f, 0.32f, 0.1f}, HandleMin, HandleMax);     // body
        Mesh::AppendBox(*m, {-0.12f, 0.1f, 0.04f}, {0.06f, 0.22f, 0.06f}, HandleMin, HandleMax);  // arms
        Mesh::AppendBox(*m, {0.12f, 0.1f, 0.04f}, {0.06f, 0.22f, 0.06f}, HandleMin, HandleMax);
        Mesh::AppendBox(*m, {-0.06f, -0.28f, 0}, {0.07f, 0.3f, 0.07f}, HandleMin, HandleMax);  // legs
        Mesh::AppendBox(*m, {0.06f, -0.28f, 0}, {0.07f, 0.3f, 0.07f}, HandleMin, HandleMax);
        Mesh::AppendBox(*m, {0, 0.3f, 0.115f}, {0.1f, 0.04f, 0.01f}, {0.55f, 0.1f}, {0.6f, 0.15f});  // eyes line
        return Finish(m);
    }();
    return mesh;
}

struct Spec {
    const char* id;
    const std::shared_ptr<Mesh>& (*mesh)();
    glm::vec3 colliderCenter;
    glm::vec3 colliderSize;
    bool falls;
};

void Build(Engine::SceneObject& root, const Spec& s) {
    root.AddComponent<Engine::MeshFilter>(s.mesh());
    auto material = std::make_shared<Engine::Material>(Engine::Shader::Lit());
    material->name = s.id;
    material->mainTexture = Engine::Texture::Load(std::string("Instruments/Textures/") + s.id);
    root.AddComponent<Engine::MeshRenderer>(std::move(material));
    root.AddComponent<Engine::BoxCollider>(s.colliderCenter, s.colliderSize);
    auto* body = root.AddComponent<Engine::Rigidbody>();
    if (!s.falls) {
        body->SetUseGravity(false);
        body->SetKinematic(true);
    }
}

// Colliders narrower than a cell, so a falling instrument lands on one block, and at least half a unit
// tall, so the probe half a unit below reaches the block it rests on.
const Spec Pickaxe{"pickaxe", PickaxeMesh, {0, 0, 0}, {0.8f, 0.9f, 0.14f}, false};
const Spec Shovel{"shovel", ShovelMesh, {0, 0, 0}, {0.36f, 1.0f, 0.1f}, true};
const Spec Anvil{"anvil", AnvilMesh, {0, -0.04f, 0}, {0.6f, 0.46f, 0.4f}, true};
const Spec Tnt{"tnt", TntMesh, {0, 0, 0}, {0.6f, 0.6f, 0.6f}, true};
const Spec Stickman{"stickman", StickmanMesh, {0, 0, 0}, {0.3f, 0.86f, 0.24f}, true};

}  // namespace
}  // namespace Delvik::Scene

ENGINE_TEMPLATE(pickaxe, "Instruments/Prefabs/Pickaxe") { Delvik::Scene::Build(root, Delvik::Scene::Pickaxe); }
ENGINE_TEMPLATE(shovel, "Instruments/Prefabs/Shovel") { Delvik::Scene::Build(root, Delvik::Scene::Shovel); }
ENGINE_TEMPLATE(anvil, "Instruments/Prefabs/Anvil") { Delvik::Scene::Build(root, Delvik::Scene::Anvil); }
ENGINE_TEMPLATE(tnt, "Instruments/Prefabs/TNT") { Delvik::Scene::Build(root, Delvik::Scene::Tnt); }
ENGINE_TEMPLATE(stickman, "Instruments/Prefabs/Stickman") { Delvik::Scene::Build(root, Delvik::Scene::Stickman); }
