/*
 * Checks ray casts, box overlaps and falling bodies against small scenes whose results can be
 * worked out by hand. The fixtures build static boxes, bodies and a block map; a test then steps
 * the world and compares positions, hits or velocities with those results. Queries run straight
 * against the current colliders, while transform moves are checked after a step. Gravity and time
 * scale are global, so the tests that change them set them back.
 */
#include "engine/Core/Scene.h"
#include "engine/Core/SceneObject.h"
#include "engine/Core/Time.h"
#include "engine/Physics/BoxCollider.h"
#include "engine/Physics/Physics.h"
#include "engine/Physics/Rigidbody.h"
#include "engine/Platform/Screen.h"
#include "engine/Render/Camera.h"
#include "support/TestWorld.h"

#include <array>
#include <cmath>
#include <vector>

namespace {

using Engine::BoxCollider;
using Engine::Physics;

class PhysicsTest : public Testing::WorldTest {
protected:
    // Makes a static box, as no Rigidbody is added. The size is the full edge length, so a default
    // box at y = 0 has its top at 0.5.
    BoxCollider* Box(glm::vec3 at, glm::vec3 size = glm::vec3(1.0f), bool trigger = false,
                     const char* name = "box") {
        auto& o = world.scene().CreateObject(name);
        o.transform().SetPosition(at);
        return o.AddComponent<BoxCollider>(glm::vec3(0.0f), size, trigger);
    }
    // The collider goes on before the Rigidbody, so the body has a shape from the start. A default
    // body is 0.5 high and rests on a block at y = 0 with its centre at 0.5 + 0.25 = 0.75.
    Engine::Rigidbody* Body(glm::vec3 at, glm::vec3 size = glm::vec3(0.5f)) {
        auto& o = world.scene().CreateObject("body");
        o.transform().SetPosition(at);
        o.AddComponent<BoxCollider>(glm::vec3(0.0f), size);
        return o.AddComponent<Engine::Rigidbody>();
    }
    static glm::vec3 Position(Engine::Component* c) { return c->transform().position(); }
};

// A little map: a 4 x 4 layer of blocks at y = 0, a chest (trigger) on top of one, and an "Ignore
// Raycast" wall in front like the renderer's bounds walls.
class MapPhysicsTest : public PhysicsTest {
protected:
    MapPhysicsTest() {
        for (int x = 0; x < 4; ++x)
            for (int z = 0; z < 4; ++z) cells[x][z] = Box({float(x), 0.0f, float(z)});
        chest = Box({3, 1, 3}, glm::vec3(1.0f), true, "chest");  // at the back: it hides nothing
        // Covers z from -0.55 to -0.45, so its near face lies 0.05 in front of the first row of
        // blocks, whose faces are at -0.5. A ray along +z therefore meets the wall first unless
        // its layer is masked out.
        wall = Box({1.5f, 0, -0.5f}, {4, 6, 0.1f}, false, "BoundCollider");
        wall->sceneObject().SetLayer(Engine::Scene::IgnoreRaycastLayer);
        auto& cam = world.scene().CreateObject("Camera");
        camera = cam.AddComponent<Engine::Camera>();
        // Fixes the screen size so that the conversions between world and screen do not depend on
        // an earlier test.
        Engine::Screen::SetSize(540, 960);
        // The position is set before the rotation because the look direction is computed from it.
        cam.transform().SetPosition({-8, 12, -8});
        cam.transform().SetRotation(
            Engine::LookRotation(glm::vec3(1.5f, 0, 1.5f) - cam.transform().position()));
        camera->orthographicSize = 6.0f;
    }
    // Indexed by map coordinates, so cells[x][z] is the block centred at (x, 0, z).
    BoxCollider* cells[4][4] = {};
    BoxCollider* chest = nullptr;
    BoxCollider* wall = nullptr;
    Engine::Camera* camera = nullptr;
};

// Goes from world to screen and back through the camera, so an error in either conversion picks
// another cell or misses the top face.
TEST_F(MapPhysicsTest, RayThroughACellsScreenPointHitsThatCell) {
    for (int x = 0; x < 4; ++x) {
        for (int z = 0; z < 4; ++z) {
            if (x == 3 && z == 3) continue;  // under the chest
            const glm::vec3 top{float(x), 0.5f, float(z)};
            const glm::vec3 screen = camera->WorldToScreenPoint(top);
            Engine::RaycastHit hit;
            ASSERT_TRUE(Physics::Raycast(camera->ScreenPointToRay(screen), hit)) << x << "," << z;
            EXPECT_EQ(hit.collider, cells[x][z]) << x << "," << z;  // the wall in front is skipped
            EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
            EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
        }
    }
}

TEST_F(MapPhysicsTest, RayHitsTriggersAndMasksDecideWalls) {
    Engine::RaycastHit hit;
    // The chest's top is at 1.5 and the block below it ends at 0.5, so the trigger is the nearer
    // hit.
    const Engine::Ray down{{3, 10, 3}, {0, -1, 0}};
    ASSERT_TRUE(Physics::Raycast(down, hit));
    EXPECT_EQ(hit.collider, chest);
    // At x = 1.2 the ray is inside the column of cell 1, which covers 0.5 to 1.5. From z = -5 the
    // wall is 4.45 away and the block 4.5, so the default mask gives the block and AllLayers gives
    // the wall.
    const Engine::Ray intoWall{{1.2f, 0, -5}, {0, 0, 1}};
    ASSERT_TRUE(Physics::Raycast(intoWall, hit));
    EXPECT_EQ(hit.collider, cells[1][0]);
    ASSERT_TRUE(Physics::Raycast(intoWall, hit, Physics::MaxRayLength, Physics::AllLayers));
    EXPECT_EQ(hit.collider, wall);
    EXPECT_FALSE(Physics::Raycast(intoWall, hit, 4.0f));          // too short to reach the block
    EXPECT_FALSE(Physics::Raycast({{0, 0, 0}, {0, 0, 0}}, hit));  // no direction
}

TEST_F(MapPhysicsTest, OverlapBoxIsNearestFirstSkipsTriggersAndFitsTheBuffer) {
    // The second argument is half the size: x and z run from -0.2 to 2.2 and y from 0.2 to 0.6,
    // which reaches nine blocks. The buffer holds three, so the returned count stops there.
    std::array<BoxCollider*, 3> small{};
    // Centred over cell (1, 1), wide enough to touch its eight neighbours' tops.
    const int n = Physics::OverlapBox({1, 0.4f, 1}, {1.2f, 0.2f, 1.2f}, small);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(small[0], cells[1][1]);
    // The next two are the nearest side neighbours, in creation order on a tie.
    EXPECT_EQ(small[1], cells[0][1]);
    // All four side neighbours are 1 away. The fixture creates blocks with x in the outer loop, so
    // [0][1] comes before [1][0].
    EXPECT_EQ(small[2], cells[1][0]);

    std::array<BoxCollider*, 32> all{};
    EXPECT_EQ(Physics::OverlapBox({1, 0.4f, 1}, {1.2f, 0.2f, 1.2f}, all), 9);
    // The query covers y from 0.7 to 1.3, clear of the block top at 0.5, so the trigger is the
    // sole candidate.
    EXPECT_EQ(Physics::OverlapBox({3, 1, 3}, {0.3f, 0.3f, 0.3f}, all), 0);     // only the chest trigger
    // The query's bottom is exactly at 0.5, level with the block tops. A shared face does not
    // count as overlap.
    EXPECT_EQ(Physics::OverlapBox({1, 1.0f, 1}, {0.5f, 0.5f, 0.5f}, all), 0);  // resting on top touches only
    // An empty buffer gives zero even though the query lies right on a block.
    EXPECT_EQ(Physics::OverlapBox({0, 0, 0}, {0.5f, 0.5f, 0.5f}, std::span<BoxCollider*>{}), 0);
}

// The centre falls from 10 to 0.75. At 9.81 that takes about 1.4 seconds, which leaves time to
// settle before the check.
TEST_F(PhysicsTest, DroppedBoxRestsOnTheBlockWithinTwoSecondsAndItsProbeReachesIt) {
    auto* block = Box({0, 0, 0});
    auto* body = Body({0, 10, 0});
    world.StepSeconds(2.0);
    const auto bounds = body->sceneObject().GetComponent<BoxCollider>()->bounds();
    EXPECT_NEAR(bounds.min().y, 0.5f, 0.05f);
    EXPECT_NEAR(body->velocity().y, 0.0f, 0.05f);
    std::array<BoxCollider*, 5> probe{};
    // Moves the body's own box down by 0.5: resting at 0.75, it becomes a query from y = 0 to 0.5,
    // inside the block.
    const int n = Physics::OverlapBox(bounds.center + glm::vec3(0, -0.5f, 0), bounds.extents, probe);
    ASSERT_GE(n, 1);
    // The search ends at n because just the first n entries were filled by the query.
    EXPECT_NE(std::find(probe.begin(), probe.begin() + n, block), probe.begin() + n);
}

// More touching pairs than the contact pools hold: the rest come from the heap, and every body lands.
TEST_F(PhysicsTest, MoreRestingBodiesThanTheContactPoolsHoldAllRest) {
    // Blocks one unit wide stand 2 apart, so a body touches its own block and no other.
    constexpr int side = 18;  // 324 bodies, each on its own block
    std::vector<Engine::Rigidbody*> bodies;
    for (int x = 0; x < side; ++x) {
        for (int z = 0; z < side; ++z) {
            Box({2.0f * x, 0, 2.0f * z});
            bodies.push_back(Body({2.0f * x, 3, 2.0f * z}));
        }
    }
    world.StepSeconds(2.0);
    for (auto* body : bodies) {
        const auto bounds = body->sceneObject().GetComponent<BoxCollider>()->bounds();
        ASSERT_NEAR(bounds.min().y, 0.5f, 0.05f) << "at " << bounds.center.x << ", " << bounds.center.z;
    }
}

TEST_F(PhysicsTest, TimeScaleZeroFreezesBodies) {
    Box({0, 0, 0});
    auto* body = Body({0, 10, 0});
    world.StepSeconds(0.3);
    const glm::vec3 before = Position(body);
    EXPECT_LT(before.y, 10.0f);
    // StepSeconds still runs its steps at scale zero, and the position is compared exactly because
    // a frozen body may not drift at all. The scale goes back to 1 for the last check and for
    // later tests.
    Engine::Time::SetTimeScale(0.0f);
    world.StepSeconds(1.0);
    EXPECT_EQ(Position(body), before);
    Engine::Time::SetTimeScale(1.0f);
    world.StepSeconds(0.2);
    EXPECT_LT(Position(body).y, before.y);
}

TEST_F(PhysicsTest, DynamicBodiesPassThroughEachOtherAndTriggers) {
    Box({0, 0, 0});
    Box({0, 2, 0}, glm::vec3(1.0f), true);  // a chest in the way
    auto* a = Body({0, 5, 0});
    auto* b = Body({0, 6, 0});
    world.StepSeconds(2.0);
    // Both end at the same height. Landing on the trigger would leave a centre at 2.75, and
    // stacking would leave the upper body at 1.25.
    EXPECT_NEAR(Position(a).y, 0.75f, 0.05f);
    EXPECT_NEAR(Position(b).y, 0.75f, 0.05f);
}

TEST_F(PhysicsTest, BodyStartingInsideABlockIsLiftedOntoIt) {
    Box({0, 0, 0});
    Box({0, -1, 0});
    // The body covers y from -1.0 to -0.2, across the seam of the blocks at -0.5. It is lifted
    // straight up to 0.5 + 0.4 = 0.9, and that is checked before any step, so adding the Rigidbody
    // must already do it.
    auto* body = Body({0.2f, -0.6f, 0}, {0.3f, 0.8f, 0.3f});  // straddles both blocks
    EXPECT_NEAR(Position(body).x, 0.2f, 1e-5f);
    EXPECT_NEAR(Position(body).y, 0.9f, 0.01f);
    world.StepSeconds(0.5);
    EXPECT_NEAR(Position(body).y, 0.9f, 0.02f);
}

TEST_F(PhysicsTest, BodyFallsOnWhenItsBlockIsDestroyed) {
    auto* block = Box({0, 0, 0});
    Box({0, -3, 0});
    auto* body = Body({0, 2, 0});
    world.StepSeconds(1.5);
    EXPECT_NEAR(Position(body).y, 0.75f, 0.05f);
    Engine::Destroy(block->sceneObject());
    world.StepSeconds(1.5);  // a resting body must not have gone to sleep
    // The lower block's top is at -2.5, so the centre comes to rest at -2.5 + 0.25 = -2.25.
    EXPECT_NEAR(Position(body).y, -2.25f, 0.05f);
}

TEST_F(PhysicsTest, MovedTransformIsTakenAndVelocityKept) {
    auto* body = Body({0, 0, 0});
    body->SetVelocity({1, 0, 0});
    body->SetUseGravity(false);
    world.Step();
    // Moves the object behind the simulation's back. The body must continue from there: 5 + 1 *
    // 0.5 = 5.5 in x, with y unchanged as gravity is off.
    body->transform().SetPosition({5, 5, 5});
    world.StepSeconds(0.5);
    EXPECT_NEAR(Position(body).x, 5.5f, 0.05f);
    EXPECT_NEAR(Position(body).y, 5.0f, 1e-4f);
    EXPECT_NEAR(body->velocity().x, 1.0f, 1e-4f);
}

TEST_F(PhysicsTest, HiddenBodyKeepsTheVelocitySetWhileHidden) {
    Box({0, -5, 0});
    auto* body = Body({0, 5, 0});
    world.StepSeconds(0.5);
    // The velocity stays readable and can be set while the object is inactive. After half a second
    // of falling it is near -4.9, so the -0.5 limit below tells a reset body from one that resumed
    // its old fall.
    body->sceneObject().SetActive(false);
    EXPECT_LT(body->velocity().y, -1.0f);  // kept from the fall
    body->SetVelocity(glm::vec3(0.0f));
    body->transform().SetPosition({0, 5, 0});
    body->sceneObject().SetActive(true);
    world.Step();
    EXPECT_GT(body->velocity().y, -0.5f);  // a reused instance starts at rest
}

TEST_F(PhysicsTest, GravityAndRotationSettings) {
    auto* body = Body({0, 0, 0});
    // Half a second at 20 gives a speed of about 10; the tolerance leaves room for the step size.
    Physics::SetGravity({0, -20, 0});
    EXPECT_EQ(Physics::gravity(), glm::vec3(0, -20, 0));
    world.StepSeconds(0.5);
    EXPECT_NEAR(body->velocity().y, -10.0f, 0.5f);
    Physics::SetGravity({0, -9.81f, 0});
    EXPECT_TRUE(body->freezeRotation());
    // The quaternion takes w first, so this is the identity: no rotation.
    EXPECT_EQ(body->transform().rotation(), glm::quat(1, 0, 0, 0));
}

// A transform move is looked for after a step, while a new centre or enabled state must show in
// the very next query. The ray stands at x = 3, so a centre of -3 puts the box back at 0, out of
// its path.
TEST_F(PhysicsTest, StaticCollidersFollowTheirObjectsAndCanBeDisabled) {
    auto* box = Box({0, 0, 0});
    Engine::RaycastHit hit;
    const Engine::Ray down{{3, 10, 0}, {0, -1, 0}};
    EXPECT_FALSE(Physics::Raycast(down, hit));
    box->transform().SetPosition({3, 0, 0});
    world.Step();
    EXPECT_TRUE(Physics::Raycast(down, hit));
    box->SetCenter({-3, 0, 0});  // at once
    EXPECT_FALSE(Physics::Raycast(down, hit));
    box->SetCenter({0, 0, 0});
    box->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast(down, hit));
    box->SetEnabled(true);
    EXPECT_TRUE(Physics::Raycast(down, hit));
    EXPECT_EQ(box->bounds().center, glm::vec3(3, 0, 0));
}

// A static collider is moved by whatever moves its object or any object above it: each way must reach
// the world on the next step, though colliders nothing moved are left alone. The box starts 3 above its
// parents' origin, off the ray.
TEST_F(PhysicsTest, StaticColliderFollowsWhatMovesItsParents) {
    using Engine::SceneObject;
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; the objects to
        // move come in as arguments.
        void (*move)(SceneObject& grand, SceneObject& parent, SceneObject& own, SceneObject& elsewhere);
        float top;  // where the ray meets the box then
    };
    const Case cases[] = {
        {"own position",
         [](SceneObject&, SceneObject&, SceneObject& own, SceneObject&) {
             // Replaces the whole local position, so the 3 of height is lost too and the top is at
             // 0.5. Moving a parent keeps that height and gives 3.5.
             own.transform().SetLocalPosition({3, 0, 0});
         },
         0.5f},
        {"parent position",
         [](SceneObject&, SceneObject& parent, SceneObject&, SceneObject&) {
             parent.transform().SetPosition({3, 0, 0});
         },
         3.5f},
        {"grandparent position",
         [](SceneObject& grand, SceneObject&, SceneObject&, SceneObject&) {
             grand.transform().SetLocalPosition({3, 0, 0});
         },
         3.5f},
        {"grandparent scale",  // the box grows out to x = 3.5
         [](SceneObject& grand, SceneObject&, SceneObject&, SceneObject&) {
             // The unit box becomes 7 wide around x = 0 and just reaches past the ray at x = 3.
             // Its height is not scaled.
             grand.transform().SetLocalScale({7, 1, 1});
         },
         3.5f},
        {"parent rotation",  // turns the box down to x = 3
         [](SceneObject&, SceneObject& parent, SceneObject&, SceneObject&) {
             // A turn of -90 degrees about z takes the offset (0, 3, 0) to (3, 0, 0).
             parent.transform().SetLocalEulerAngles({0, 0, -90});
         },
         0.5f},
        {"new parent",
         [](SceneObject&, SceneObject&, SceneObject& own, SceneObject& elsewhere) {
             // Passing false keeps the local offset, so the box lands at (3, 3, 0) under its new
             // parent.
             own.SetParent(&elsewhere, false);
         },
         3.5f},
        {"parent's new parent",  // only an object above is stamped
         [](SceneObject&, SceneObject& parent, SceneObject&, SceneObject& elsewhere) {
             parent.SetParent(&elsewhere, false);
         },
         3.5f},
        {"moved while switched off",
         [](SceneObject&, SceneObject&, SceneObject& own, SceneObject&) {
             own.SetActive(false);
             // The move happens while the object is inactive, so switching it back on has to pick
             // up the new position.
             own.transform().SetLocalPosition({3, 0, 0});
             own.SetActive(true);
         },
         0.5f},
    };
    const Engine::Ray down{{3, 10, 0}, {0, -1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& grand = world.scene().CreateObject("grand");
        auto& parent = world.scene().CreateObject("parent", &grand);
        auto& own = world.scene().CreateObject("own", &parent);
        own.transform().SetLocalPosition({0, 3, 0});
        auto& elsewhere = world.scene().CreateObject("elsewhere");
        elsewhere.transform().SetPosition({3, 0, 0});
        auto* box = own.AddComponent<BoxCollider>(glm::vec3(0.0f), glm::vec3(1.0f));
        // Settles the box at its starting place, so the miss below proves that the later hit comes
        // from the move.
        world.Step();
        Engine::RaycastHit hit;
        EXPECT_FALSE(Physics::Raycast(down, hit));
        c.move(grand, parent, own, elsewhere);
        world.Step();
        ASSERT_TRUE(Physics::Raycast(down, hit));
        EXPECT_EQ(hit.collider, box);
        EXPECT_NEAR(hit.point.y, c.top, 1e-4f);
        Engine::Destroy(grand);
        // Two cases hang the box under `elsewhere`, so destroying `grand` alone would leave it
        // there for the next case's ray to hit. The step follows before the next case begins.
        Engine::Destroy(elsewhere);
        world.Step();
    }
}

TEST_F(PhysicsTest, HundredsOfCollidersComeAndGoInBulk) {
    auto& holder = world.scene().CreateObject("BlockColliders");
    for (int round = 0; round < 3; ++round) {
        // Fills 8 x 8 x 5 = 320 cells on one object: x and z run from 0 to 7 and y from 0 down to
        // -4.
        for (int i = 0; i < 320; ++i)
            holder.AddComponent<BoxCollider>(glm::vec3(i % 8, -(i / 64), (i / 8) % 8), glm::vec3(1.0f));
        // Larger than 320, so a surplus collider would show in the count instead of being cut off
        // by the buffer.
        std::array<BoxCollider*, 400> all{};
        EXPECT_EQ(Physics::OverlapBox({3.5f, -2, 3.5f}, {5, 3, 5}, all), 320);
        // Destroys the components and not their object, so the next round fills the same holder
        // again.
        for (auto* c : holder.GetComponents<BoxCollider>()) Engine::Destroy(*c);
        world.Step();
        EXPECT_EQ(Physics::OverlapBox({3.5f, -2, 3.5f}, {5, 3, 5}, all), 0);
    }
}

// A collider made while a world shuts down must not keep the physics step from the next world.
TEST(PhysicsAcrossWorlds, ColliderMadeDuringTeardownLeavesTheNextWorldStepping) {
    {
        Testing::TestWorld dying;
        // Shuts the runtime down while the scene can still be used, so the collider below arrives
        // after the shutdown. The inner scope ends this world before the next one is made.
        dying.runtime().Shutdown();
        dying.scene().CreateObject("late").AddComponent<BoxCollider>();
    }
    Testing::TestWorld world;
    auto& o = world.scene().CreateObject("body");
    o.transform().SetPosition({0, 10, 0});
    o.AddComponent<BoxCollider>();
    o.AddComponent<Engine::Rigidbody>();
    world.StepSeconds(0.5);
    // Half a second of falling covers about 1.2 units, so a body that is being stepped is near
    // 8.8.
    EXPECT_LT(o.transform().position().y, 9.0f);
}

}  // namespace
