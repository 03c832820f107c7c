/*
 * Checks what a frame sends to the render backend, with the null backend standing in for a
 * graphics device. Most tests queue draws or set up components, call world.Step() to render a
 * frame, then read the backend's record of it, the list of passes that ran, or the log. The camera
 * tests step no frame: they call the projection methods directly and compare numbers. They all
 * share one fixture, whose screen size and camera the expected pixel values rest on.
 */
#include "engine/Core/SceneObject.h"
#include "engine/Platform/Screen.h"
#include "engine/Render/Camera.h"
#include "engine/Render/Graphics.h"
#include "engine/Render/MeshFilter.h"
#include "engine/Render/MeshRenderer.h"
#include "support/TestWorld.h"

#include <glm/gtc/matrix_transform.hpp>

#include <vector>

namespace {

using Engine::Graphics;

class RenderTest : public Testing::WorldTest {
protected:
    // Passing nullptr leaves the null backend in place, which backend() below dereferences. The
    // 540 x 960 screen fixes the pixel numbers in the camera tests, and this camera, created
    // before anything a test adds, is the one MainCameraIsTheFirstEnabled expects to win.
    RenderTest() {
        Graphics::SetBackend(nullptr);
        Engine::Screen::SetSize(540, 960);
        auto& o = world.scene().CreateObject("Camera");
        camera = o.AddComponent<Engine::Camera>();
        o.transform().SetPosition({0, 0, -10});
    }
    Engine::NullBackend& backend() { return *Graphics::nullBackend(); }
    // DrawMeshInstanced refuses a material whose enableInstancing is off, so draws meant to
    // succeed take theirs from here.
    static std::shared_ptr<Engine::Material> InstancedMaterial() {
        auto m = std::make_shared<Engine::Material>();
        m->enableInstancing = true;
        return m;
    }
    Engine::Camera* camera = nullptr;
};

// Two materials on one mesh make two batches, so the record holds two draws whether there are 2
// instances in the frame or 10,000. The order of the calls is kept: stone first, gold second.
TEST_F(RenderTest, OneDrawCallPerBatchWhateverTheInstanceCount) {
    auto cube = Engine::Mesh::CreateCube();
    auto stone = InstancedMaterial(), gold = InstancedMaterial();
    for (std::size_t count : {1u, 10u, 5000u}) {
        std::vector<glm::mat4> matrices(count, glm::mat4(1.0f));
        Graphics::DrawMeshInstanced(cube, 0, stone, matrices);
        Graphics::DrawMeshInstanced(cube, 0, gold, matrices);
        world.Step();
        // ASSERT rather than EXPECT, since the lines below index into the record.
        ASSERT_EQ(backend().lastFrame().size(), 2u) << count;
        EXPECT_EQ(backend().lastFrame()[0].material, stone);
        EXPECT_EQ(backend().lastFrame()[0].instanceCount, count);
        EXPECT_EQ(backend().lastFrame()[1].material, gold);
    }
    world.Step();  // the queue holds one frame only
    EXPECT_TRUE(backend().lastFrame().empty());
}

// Four bad draws, one error each: a material without instancing, an index of 1 on the cube where
// the other draws pass 0, a null mesh, and two colours for a single matrix.
TEST_F(RenderTest, RefusedDrawsAreLoggedAndSkipped) {
    auto cube = Engine::Mesh::CreateCube();
    auto plain = std::make_shared<Engine::Material>();  // instancing off
    std::vector<glm::mat4> one(1, glm::mat4(1.0f));
    std::vector<glm::vec4> twoColours(2, glm::vec4(1.0f));
    Graphics::DrawMeshInstanced(cube, 0, plain, one);
    Graphics::DrawMeshInstanced(cube, 1, InstancedMaterial(), one);
    Graphics::DrawMeshInstanced(nullptr, 0, InstancedMaterial(), one);
    Graphics::DrawMeshInstanced(cube, 0, InstancedMaterial(), one, twoColours);
    world.Step();
    EXPECT_TRUE(backend().lastFrame().empty());
    EXPECT_EQ(world.log().Count(Engine::LogLevel::Error), 4);
}

// The test's own shared_ptr is gone before the frame renders, so the queue must hold a reference
// and not a bare pointer.
TEST_F(RenderTest, QueuedDrawKeepsItsMaterialAliveUntilRendered) {
    auto cube = Engine::Mesh::CreateCube();
    std::vector<glm::mat4> one(1, glm::mat4(1.0f));
    {
        auto temporary = InstancedMaterial();
        Graphics::DrawMeshInstanced(cube, 0, temporary, one);
    }  // a highlight drops its material in the same frame
    world.Step();
    ASSERT_EQ(backend().lastFrame().size(), 1u);
    EXPECT_NE(backend().lastFrame()[0].material, nullptr);
}

TEST_F(RenderTest, RenderersDrawOnlyWhileEnabledOnActiveObjects) {
    auto& o = world.scene().CreateObject("Block");
    o.AddComponent<Engine::MeshFilter>(Engine::Mesh::CreateCube());
    auto* renderer = o.AddComponent<Engine::MeshRenderer>(std::make_shared<Engine::Material>());
    world.Step();
    EXPECT_EQ(backend().lastFrame().size(), 1u);
    renderer->SetEnabled(false);
    world.Step();
    EXPECT_TRUE(backend().lastFrame().empty());
    // Enabled again first, so that the empty frame below can come only from the inactive object.
    renderer->SetEnabled(true);
    o.SetActive(false);
    world.Step();
    EXPECT_TRUE(backend().lastFrame().empty());
}

// material() gives the renderer its own copy on first use and returns that same copy afterwards,
// while sharedMaterial() still hands out the original. Painting A red therefore leaves B and the
// shared material white.
TEST_F(RenderTest, OwnMaterialLeavesTheSharedOneAlone) {
    auto shared = std::make_shared<Engine::Material>();
    auto& a = world.scene().CreateObject("A");
    auto& b = world.scene().CreateObject("B");
    auto* ra = a.AddComponent<Engine::MeshRenderer>(shared);
    auto* rb = b.AddComponent<Engine::MeshRenderer>(shared);
    ra->material()->color = {1, 0, 0, 1};
    EXPECT_EQ(rb->sharedMaterial(), shared);
    EXPECT_EQ(shared->color, glm::vec4(1.0f));
    EXPECT_EQ(ra->material(), ra->material());  // copied once
}

// Passes are registered out of order on purpose: the sequence must come from the order number, not
// from the time of the call. The pass that throws is logged by name, and both others still run in
// that frame.
TEST_F(RenderTest, PassesRunInOrderAroundTheScene) {
    std::vector<std::string> ran;
    auto late = Engine::RenderPipeline::AddPass(Engine::RenderPipeline::UiOrder, "ui", [&](const auto& ctx) {
        ran.push_back("ui");
        EXPECT_FALSE(ctx.usesOpenGl);
        EXPECT_EQ(ctx.camera, camera);
    });
    auto early =
        Engine::RenderPipeline::AddPass(-1, "background", [&](const auto&) { ran.push_back("background"); });
    auto throws =
        Engine::RenderPipeline::AddPass(5, "broken", [](const auto&) { throw std::runtime_error("boom"); });
    world.Step();
    EXPECT_EQ(ran, (std::vector<std::string>{"background", "ui"}));
    EXPECT_TRUE(world.log().Contains("broken"));
    // Resetting the handle removes its pass, so the next frame runs "background" without "ui".
    late.Reset();
    ran.clear();
    world.Step();
    EXPECT_EQ(ran, (std::vector<std::string>{"background"}));
}

// The null backend has no image to save, so the call reports failure through both its result and
// one logged error.
TEST_F(RenderTest, ScreenshotWithoutPixelsFailsWithALogLine) {
    EXPECT_FALSE(Graphics::Screenshot(world.dataFolder() / "shot.png"));
    EXPECT_EQ(world.log().Count(Engine::LogLevel::Error), 1);
}

// Camera: the ray through a point's screen position passes through the point, for both projections.
TEST_F(RenderTest, ScreenPointAndRayAgree) {
    struct Case {
        bool orthographic;
        glm::vec3 position;
        glm::vec3 target;
    };
    const Case cases[] = {
        {true, {-12, 10, -12}, {4, -3, 4}},
        {false, {-12, 10, -12}, {4, -3, 4}},
        {true, {0, 20, 0.01f}, {0, 0, 0}},  // looking straight down
    };
    for (const auto& c : cases) {
        camera->orthographic = c.orthographic;
        camera->transform().SetPosition(c.position);
        // Looking from position to target puts the target in the centre of the screen; the other
        // two points lie off centre. In the third case the 0.01 keeps the view direction just off
        // the vertical.
        camera->transform().SetRotation(Engine::LookRotation(c.target - c.position));
        for (glm::vec3 p : {c.target, c.target + glm::vec3(2, 1, -1), c.target + glm::vec3(-3, 0, 2)}) {
            const glm::vec3 screen = camera->WorldToScreenPoint(p);
            const Engine::Ray ray = camera->ScreenPointToRay(screen);
            const glm::vec3 toPoint = p - ray.origin;
            // Distance along the ray to the spot nearest the point, which is right only for a
            // direction of unit length. What is left after subtracting it is the sideways miss.
            const float along = glm::dot(toPoint, ray.direction);
            EXPECT_LT(glm::length(toPoint - ray.direction * along), 1e-3f) << c.orthographic;
            // screen.z is the depth along the view direction in world units. For the first case's
            // target that is the length of (16, -13, 16), about 26.1. ScreenToWorldPoint needs
            // this depth to find the way back.
            EXPECT_NEAR(screen.z, glm::dot(p - c.position, glm::normalize(c.target - c.position)), 1e-3f);
            EXPECT_LT(glm::length(camera->ScreenToWorldPoint(screen) - p), 1e-3f);
        }
    }
}

TEST_F(RenderTest, ScreenAxesAndOrthographicSize) {
    camera->orthographicSize = 4.0f;  // half the height: 8 units over 960 pixels
    camera->transform().SetPosition({0, 0, -10});
    camera->transform().SetRotation(glm::quat(1, 0, 0, 0));
    const glm::vec3 centre = camera->WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(centre.x, 270.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 480.0f, 1e-3f);
    const glm::vec3 upRight = camera->WorldToScreenPoint({1, 1, 0});  // +X right, +Y up, origin bottom-left
    // 960 pixels / 8 units = 120 pixels a unit, the same on both axes.
    EXPECT_NEAR(upRight.x - centre.x, 120.0f, 1e-3f);
    EXPECT_NEAR(upRight.y - centre.y, 120.0f, 1e-3f);
    Engine::Screen::SetSize(0, 0);  // never a division by zero
    EXPECT_GT(camera->aspect(), 0.0f);
    Engine::Screen::SetSize(540, 960);
}

// Both ways of switching a camera off count: disabling the component passes the role on to the
// second camera, and deactivating that one's object leaves no main camera at all.
TEST_F(RenderTest, MainCameraIsTheFirstEnabled) {
    auto& other = world.scene().CreateObject("Second");
    auto* second = other.AddComponent<Engine::Camera>();
    EXPECT_EQ(Engine::Camera::main(), camera);
    camera->SetEnabled(false);
    EXPECT_EQ(Engine::Camera::main(), second);
    other.SetActive(false);
    EXPECT_EQ(Engine::Camera::main(), nullptr);
}

}  // namespace
