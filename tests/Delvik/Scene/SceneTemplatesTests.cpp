/*
 * Checks block and instrument templates: blocks fit a unit cell and can be drawn instanced, damage
 * stages lose surface, and instruments fall or hover as listed and come to rest within reach of a
 * probe. Blocks are inspected on the template's prototype and damage stages on their meshes, while
 * instruments are live copies stepped in the fixture's world.
 */
#include "Delvik/Scene/BlockMeshes.h"
#include "engine/Core/SceneObject.h"
#include "engine/Core/Template.h"
#include "engine/Physics/BoxCollider.h"
#include "engine/Physics/Physics.h"
#include "engine/Physics/Rigidbody.h"
#include "engine/Render/MeshFilter.h"
#include "engine/Render/MeshRenderer.h"
#include "support/TestWorld.h"

#include <algorithm>
#include <array>

namespace {

using Delvik::Scene::BlockMeshes;

// Adds nothing to WorldTest, whose `world` the drop test uses; the test framework builds a fresh
// fixture for each test.
class SceneTemplatesTest : public Testing::WorldTest {};

TEST_F(SceneTemplatesTest, BlockTemplatesCarryMeshInstancingMaterialAndUnitCollider) {
    for (const char* path : {"Blocks/Prefabs/Cube", "Blocks/Prefabs/CubeChipped",
                             "Blocks/Prefabs/CubeCracked", "Blocks/Prefabs/Chest"}) {
        const auto* t = Engine::Templates::Load(path);
        ASSERT_TRUE(t) << path;
        auto* proto = t->prototype();
        auto* filter = proto->GetComponent<Engine::MeshFilter>();
        auto* renderer = proto->GetComponent<Engine::MeshRenderer>();
        auto* collider = proto->GetComponent<Engine::BoxCollider>();
        ASSERT_TRUE(filter && filter->sharedMesh && renderer && renderer->sharedMaterial() && collider)
            << path;
        // Instancing is checked on both sides: the material has it enabled and the shader supports
        // it.
        EXPECT_TRUE(renderer->sharedMaterial()->enableInstancing) << path;
        EXPECT_TRUE(renderer->sharedMaterial()->shader->supportsInstancing()) << path;
        EXPECT_EQ(collider->size(), glm::vec3(1.0f)) << path;
        EXPECT_EQ(collider->center(), glm::vec3(0.0f)) << path;
        const auto& b = filter->sharedMesh->bounds();
        // The farthest distance from the origin on each axis. Bounds from -0.6 to 0.4 are one unit
        // wide yet reach 0.6, so they fail where a check of size alone would pass.
        const glm::vec3 reach = glm::max(glm::abs(b.min()), glm::abs(b.max()));  // within its cell
        EXPECT_LE(std::max({reach.x, reach.y, reach.z}), 0.5f + 1e-5f) << path;
    }
}

// A damage stage must look damaged, not just differ in tint: surface is missing from the whole cube.
TEST_F(SceneTemplatesTest, DamageStagesAreCarvedAndWorsen) {
    // Adds up the triangles that face `axis` and lie on the plane 0.5 along it. Half the length of
    // the cross product is a triangle's area, so an intact face made of two triangles gives 0.5 +
    // 0.5 = 1.
    auto area = [](const Engine::Mesh& m, glm::vec3 axis) {
        float sum = 0;  // outward surface on one face plane of the unit cube
        for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            const auto a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]],
                       c = m.positions[m.indices[i + 2]];
            const glm::vec3 n = m.normals[m.indices[i]];
            // The first vertex stands for its triangle. For unit normals, 0.99 allows about 8
            // degrees of tilt; the plane test leaves out carved floors, which face the same way
            // but lie deeper.
            if (glm::dot(n, axis) > 0.99f && std::abs(glm::dot(a, axis) - 0.5f) < 1e-5f)
                sum += glm::length(glm::cross(b - a, c - a)) * 0.5f;
        }
        return sum;
    };
    const glm::vec3 top{0, 1, 0};
    // The intact cube anchors the measure, so the limits below read as shares of a full face.
    EXPECT_NEAR(area(*BlockMeshes::Cube(), top), 1.0f, 1e-5f);
    const float chipped = area(*BlockMeshes::Chipped(), top), cracked = area(*BlockMeshes::Cracked(), top);
    EXPECT_LT(chipped, 0.97f);
    EXPECT_LT(cracked, chipped);
    EXPECT_GT(cracked, 0.45f);  // still reads as the same block
}

TEST_F(SceneTemplatesTest, InstrumentTemplatesFallAndRestWhereTheProbeReachesTheBlock) {
    struct Case {
        const char* path;
        bool falls;
    };
    const Case cases[] = {{"Instruments/Prefabs/Shovel", true},
                          {"Instruments/Prefabs/Anvil", true},
                          {"Instruments/Prefabs/TNT", true},
                          {"Instruments/Prefabs/Stickman", true},
                          {"Instruments/Prefabs/Pickaxe", false}};
    auto& ground = world.scene().CreateObject("Block");
    // A unit box centred on its object: its top lies 0.5 above the centre, the height where
    // falling instruments are expected to rest.
    auto* block = ground.AddComponent<Engine::BoxCollider>(glm::vec3(0.0f), glm::vec3(1.0f));
    for (const auto& c : cases) {
        const auto* t = Engine::Templates::Load(c.path);
        ASSERT_TRUE(t) << c.path;
        auto* instance = Engine::Instantiate(*t);
        // Moved while inactive, so that it becomes active at height 10 and not where the template
        // placed it.
        instance->SetActive(false);
        instance->transform().SetPosition({0, 10, 0});
        instance->SetActive(true);
        auto* renderer = instance->GetComponent<Engine::MeshRenderer>();
        ASSERT_TRUE(renderer && instance->GetComponent<Engine::MeshFilter>()) << c.path;
        ASSERT_TRUE(instance->GetComponent<Engine::Rigidbody>()) << c.path;
        auto* collider = instance->GetComponent<Engine::BoxCollider>();
        ASSERT_TRUE(collider) << c.path;
        EXPECT_LT(collider->size().x, 1.0f) << c.path;
        world.StepSeconds(2.0);
        const auto bounds = collider->bounds();
        if (!c.falls) {
            EXPECT_NEAR(instance->transform().position().y, 10.0f, 1e-4f) << c.path;
        } else {
            EXPECT_NEAR(bounds.min().y, 0.5f, 0.05f) << c.path;
            std::array<Engine::BoxCollider*, 5> probe{};
            // The probe is the instrument's own box moved half a unit down: with its underside
            // resting at 0.5, the probe reaches down to 0, well into a block that spans -0.5 to
            // 0.5.
            const int n =
                Engine::Physics::OverlapBox(bounds.center + glm::vec3(0, -0.5f, 0), bounds.extents, probe);
            // Only the first n slots hold hits, and the block may be any of them, so it is
            // searched for rather than expected first.
            EXPECT_NE(std::find(probe.begin(), probe.begin() + n, block), probe.begin() + n) << c.path;
        }
        // Copies share the instrument's material, so they draw in one instanced call; a copy that wants a
        // look of its own gets its own material and touches no other copy.
        auto* other = Engine::Instantiate(*t);
        auto* otherRenderer = other->GetComponent<Engine::MeshRenderer>();
        EXPECT_EQ(otherRenderer->sharedMaterial(), renderer->sharedMaterial()) << c.path;
        // Remembered before the copy's texture is cleared, so that a change reaching the first
        // renderer through a shared material would show.
        const auto texture = renderer->sharedMaterial()->mainTexture;
        otherRenderer->material()->mainTexture = nullptr;
        EXPECT_EQ(renderer->sharedMaterial()->mainTexture, texture) << c.path;
        // Both copies go before the next case, which drops its instrument through the same spot.
        Engine::Destroy(*other);
        Engine::Destroy(*instance);
        world.Step();
    }
}

}  // namespace
