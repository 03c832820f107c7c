// The instrument templates under "Instruments/Prefabs/": simple procedural meshes textured from
// "Instruments/Textures/<id>" (left half of the texture: handle or body, right half: head). Each root has
// a box collider, a rigid body and a renderer with the instrument's shared material, which the instrument
// swaps per level for one with that level's texture. The falling instruments and the stickman fall under
// gravity; the pickaxe hangs where it is put for its swing. The pickaxe and the stickman carry an animator
// whose clips raise the instruments' events through an AnimationEventStub.
#include "Delvik/Systems/Instruments/AnimationEventStub.h"
#include "engine/Animation/AnimationClip.h"
#include "engine/Animation/Animator.h"
#include "engine/Core/Scene.h"
#include "engine/Core/SceneObject.h"
#include "engine/Core/Template.h"
#include "engine/Physics/BoxCollider.h"
#include "engine/Physics/Rigidbody.h"
#include "engine/Render/MeshFilter.h"
#include "engine/Render/MeshRenderer.h"
#include "engine/Render/Texture.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

namespace Delvik::Scene {
namespace {

using Engine::Mesh;
const glm::vec2 HandleMin{0.0f, 0.0f}, HandleMax{0.5f, 1.0f}, HeadMin{0.5f, 0.0f}, HeadMax{1.0f, 1.0f};

std::shared_ptr<Mesh> Finish(std::shared_ptr<Mesh> m) {
    m->MarkModified();
    return m;
}

// The automatic instruments are drawn larger than their colliders, or at the default window they read as
// a few pixels. The art grows from its lowest point, so that it still stands where the collider rests.
std::shared_ptr<Mesh> Enlarge(std::shared_ptr<Mesh> m, float scale) {
    float bottom = 0.0f;
    for (const auto& p : m->positions) bottom = std::min(bottom, p.y);
    for (auto& p : m->positions) p = {p.x * scale, bottom + (p.y - bottom) * scale, p.z * scale};
    return Finish(std::move(m));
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
        Mesh::AppendBox(*m, {0, -0.28f, 0}, {0.34f, 0.3f, 0.05f}, HeadMin, HeadMax);      // blade
        Mesh::AppendBox(*m, {0, -0.46f, 0}, {0.24f, 0.06f, 0.05f}, HeadMin, HeadMax);     // tip
        return Enlarge(m, 1.5f);
    }();
    return mesh;
}

const std::shared_ptr<Mesh>& AnvilMesh() {
    static const auto mesh = [] {
        auto m = std::make_shared<Mesh>("Anvil");
        Mesh::AppendBox(*m, {0, -0.2f, 0}, {0.6f, 0.14f, 0.4f});       // foot
        Mesh::AppendBox(*m, {0, -0.05f, 0}, {0.3f, 0.18f, 0.24f});     // waist
        Mesh::AppendBox(*m, {0, 0.12f, 0}, {0.62f, 0.16f, 0.34f});     // face
        Mesh::AppendBox(*m, {0.38f, 0.14f, 0}, {0.16f, 0.1f, 0.18f});  // horn
        return Enlarge(m, 1.7f);
    }();
    return mesh;
}

const std::shared_ptr<Mesh>& TntMesh() {
    static const auto mesh = [] {
        auto m = std::make_shared<Mesh>("TNT");
        Mesh::AppendBox(*m, {0, 0, 0}, {0.6f, 0.6f, 0.6f});
        Mesh::AppendBox(*m, {0, 0.34f, 0}, {0.04f, 0.1f, 0.04f}, HandleMin, {0.1f, 0.1f});  // fuse
        return Enlarge(m, 1.6f);
    }();
    return mesh;
}

// Faces +Z, the way it walks.
const std::shared_ptr<Mesh>& StickmanMesh() {
    static const auto mesh = [] {
        auto m = std::make_shared<Mesh>("Stickman");
        Mesh::AppendBox(*m, {0, 0.3f, 0}, {0.22f, 0.22f, 0.22f}, HeadMin, HeadMax);               // head
        Mesh::AppendBox(*m, {0, 0.03f, 0}, {0.1f, 0.32f, 0.1f}, HandleMin, HandleMax);            // body
        Mesh::AppendBox(*m, {-0.12f, 0.1f, 0.04f}, {0.06f, 0.22f, 0.06f}, HandleMin, HandleMax);  // arms
        Mesh::AppendBox(*m, {0.12f, 0.1f, 0.04f}, {0.06f, 0.22f, 0.06f}, HandleMin, HandleMax);
        Mesh::AppendBox(*m, {-0.06f, -0.28f, 0}, {0.07f, 0.3f, 0.07f}, HandleMin, HandleMax);  // legs
        Mesh::AppendBox(*m, {0.06f, -0.28f, 0}, {0.07f, 0.3f, 0.07f}, HandleMin, HandleMax);
        Mesh::AppendBox(*m, {0, 0.3f, 0.115f}, {0.1f, 0.04f, 0.01f}, {0.55f, 0.1f},
                        {0.6f, 0.15f});  // eyes line
        return Enlarge(m, 1.8f);
    }();
    return mesh;
}

using Delvik::Systems::Instruments::AnimationEventStub;
using Engine::AnimatedProperty;
using Engine::AnimationClip;
using Engine::AnimatorController;
using Engine::AnimatorTransition;

// A clip event that the stub hands on under `name`.
void AddStubEvent(AnimationClip& clip, float time, const char* name) {
    clip.AddEvent(time, AnimationEventStub::DispatchFunction, name);
}

// Idle, then on "Pick" one swing about the handle's end: "TakeDamage" as the head meets the block, "Hide"
// at the end of the follow-through.
const std::shared_ptr<const AnimatorController>& PickaxeController() {
    static const auto controller = [] {
        auto idle = std::make_shared<AnimationClip>("PickaxeIdle", 0.1f, true);
        auto swing = std::make_shared<AnimationClip>("PickaxeSwing", 0.32f, false);
        swing->AddCurve("", AnimatedProperty::LocalEulerAngles,
                        {{0.0f, {0, 0, 60}}, {0.12f, {0, 0, 75}}, {0.2f, {0, 0, -35}}, {0.32f, {0, 0, -20}}});
        AddStubEvent(*swing, 0.2f, "TakeDamage");
        AddStubEvent(*swing, 0.32f, "Hide");
        auto c = std::make_shared<AnimatorController>();
        c->AddState("Idle", idle).AddState("Swing", swing).AddTrigger("Pick");
        c->AddTransition(AnimatorTransition{
            .from = "", .to = "Swing", .conditions = {{"Pick"}}, .canTransitionToSelf = true});
        c->AddTransition(AnimatorTransition{
            .from = "Swing", .to = "Idle", .conditions = {}, .hasExitTime = true, .exitTime = 1.0f});
        return std::shared_ptr<const AnimatorController>(std::move(c));
    }();
    return controller;
}

// Idle, a walk cycle while "IsWalking", and a dig on "Digging" whose blow raises "TakeDamage". Only the
// scale moves: the stickman's position and heading are the game's.
const std::shared_ptr<const AnimatorController>& StickmanController() {
    static const auto controller = [] {
        using Condition = Engine::AnimatorCondition;
        auto idle = std::make_shared<AnimationClip>("StickmanIdle", 1.0f, true);
        idle->AddCurve("", AnimatedProperty::LocalScale,
                       {{0.0f, {1, 1, 1}}, {0.5f, {1, 0.97f, 1}}, {1.0f, {1, 1, 1}}});
        auto walk = std::make_shared<AnimationClip>("StickmanWalk", 0.5f, true);
        walk->AddCurve("", AnimatedProperty::LocalScale,
                       {{0.0f, {1, 1, 1}}, {0.25f, {0.96f, 1.05f, 1}}, {0.5f, {1, 1, 1}}});
        auto dig = std::make_shared<AnimationClip>("StickmanDig", 0.6f, false);
        dig->AddCurve(
            "", AnimatedProperty::LocalScale,
            {{0.0f, {1, 1, 1}}, {0.3f, {1.05f, 1.08f, 1}}, {0.4f, {1.1f, 0.85f, 1}}, {0.6f, {1, 1, 1}}});
        AddStubEvent(*dig, 0.4f, "TakeDamage");
        auto c = std::make_shared<AnimatorController>();
        c->AddState("Idle", idle).AddState("Walk", walk).AddState("Dig", dig);
        c->AddBool("IsWalking").AddTrigger("Digging");
        c->AddTransition(AnimatorTransition{.from = "Idle", .to = "Walk", .conditions = {{"IsWalking"}}});
        c->AddTransition(AnimatorTransition{
            .from = "Dig", .to = "Walk", .conditions = {{"IsWalking"}}, .hasExitTime = true});
        c->AddTransition(AnimatorTransition{
            .from = "Walk", .to = "Idle", .conditions = {{"IsWalking", Condition::Mode::IfNot}}});
        c->AddTransition(AnimatorTransition{.from = "Idle", .to = "Dig", .conditions = {{"Digging"}}});
        c->AddTransition(AnimatorTransition{
            .from = "Dig", .to = "Idle", .conditions = {}, .hasExitTime = true, .exitTime = 1.0f});
        return std::shared_ptr<const AnimatorController>(std::move(c));
    }();
    return controller;
}

struct Spec {
    const char* id;
    const std::shared_ptr<Mesh>& (*mesh)();
    glm::vec3 colliderCenter;
    glm::vec3 colliderSize;
    bool falls;
    const std::shared_ptr<const AnimatorController>& (*controller)() = nullptr;
};

// Every copy of one instrument starts with the same material, so copies at one level draw in one
// instanced call; a new one is made when the texture cache was emptied.
std::shared_ptr<Engine::Material> MaterialFor(const Spec& s) {
    static std::unordered_map<std::string, std::shared_ptr<Engine::Material>> made;
    auto texture = Engine::Texture::Load(std::string("Instruments/Textures/") + s.id);
    auto& material = made[s.id];
    if (!material || material->mainTexture != texture) {
        material = std::make_shared<Engine::Material>(Engine::Shader::Lit());
        material->name = s.id;
        material->mainTexture = std::move(texture);
    }
    return material;
}

void Build(Engine::SceneObject& root, const Spec& s) {
    // A tap goes through an instrument to the block behind it; contacts are box overlaps, on all layers.
    root.SetLayer(Engine::Scene::IgnoreRaycastLayer);
    root.AddComponent<Engine::MeshFilter>(s.mesh());
    root.AddComponent<Engine::MeshRenderer>(MaterialFor(s));
    root.AddComponent<Engine::BoxCollider>(s.colliderCenter, s.colliderSize);
    auto* body = root.AddComponent<Engine::Rigidbody>();
    if (!s.falls) {
        body->SetUseGravity(false);
        body->SetKinematic(true);
    }
    if (s.controller) {
        root.AddComponent<Engine::Animator>()->SetController(s.controller());
        root.AddComponent<AnimationEventStub>();
    }
}

// Colliders narrower than a cell, so a falling instrument lands on one block, and at least half a unit
// tall, so the probe half a unit below reaches the block it rests on.
const Spec Pickaxe{"pickaxe", PickaxeMesh, {0, 0, 0}, {0.8f, 0.9f, 0.14f}, false, PickaxeController};
const Spec Shovel{"shovel", ShovelMesh, {0, 0, 0}, {0.36f, 1.0f, 0.1f}, true};
const Spec Anvil{"anvil", AnvilMesh, {0, -0.04f, 0}, {0.6f, 0.46f, 0.4f}, true};
const Spec Tnt{"tnt", TntMesh, {0, 0, 0}, {0.6f, 0.6f, 0.6f}, true};
const Spec Stickman{"stickman", StickmanMesh, {0, 0, 0}, {0.3f, 0.86f, 0.24f}, true, StickmanController};

}  // namespace
}  // namespace Delvik::Scene

ENGINE_TEMPLATE(pickaxe, "Instruments/Prefabs/Pickaxe") {
    Delvik::Scene::Build(root, Delvik::Scene::Pickaxe);
}
ENGINE_TEMPLATE(shovel, "Instruments/Prefabs/Shovel") {
    Delvik::Scene::Build(root, Delvik::Scene::Shovel);
}
ENGINE_TEMPLATE(anvil, "Instruments/Prefabs/Anvil") {
    Delvik::Scene::Build(root, Delvik::Scene::Anvil);
}
ENGINE_TEMPLATE(tnt, "Instruments/Prefabs/TNT") {
    Delvik::Scene::Build(root, Delvik::Scene::Tnt);
}
ENGINE_TEMPLATE(stickman, "Instruments/Prefabs/Stickman") {
    Delvik::Scene::Build(root, Delvik::Scene::Stickman);
}
