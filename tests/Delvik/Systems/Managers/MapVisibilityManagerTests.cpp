#include "Delvik/Systems/Managers/MapVisibilityManager.h"

#include "Delvik/Systems/Interaction/LevelMapFixture.h"
#include "Delvik/Systems/Rendering/CameraController.h"
#include "engine/Core/SceneObject.h"
#include "engine/Core/Transform.h"
#include "engine/Platform/Screen.h"
#include "engine/Render/Camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {
using namespace Delvik::Systems;
using Managers::MapVisibilityManager;
using Rendering::CameraController;

constexpr float Tolerance = 1e-3f;

// Where a camera at pitch 30 and yaw 45 stands to frame a width x height footprint centred on `layer`.
glm::vec3 FramingPosition(float width, float height, int layer) {
    const float d = std::sqrt(width * width + height * height);
    const float c = std::cos(glm::radians(30.0f)) * std::sin(glm::radians(45.0f));
    return glm::vec3(width * 0.5f, -static_cast<float>(layer), height * 0.5f) +
           glm::vec3(-c * d, 0.5f * d, -c * d);
}

::testing::AssertionResult Near(const glm::vec3& actual, const glm::vec3& expected) {
    if (glm::length(actual - expected) < Tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not (" << expected.x << ", "
           << expected.y << ", " << expected.z << ")";
}

// A 3 x 2 map seen by a camera with depthOffset 2 and depthLevel 4.
class MapVisibilityTest : public Testing::LevelMapFixture {
protected:
    MapVisibilityTest() {
        auto& object = world.scene().CreateObject("MapCamera");
        camera = object.AddComponent<Engine::Camera>();
        controller = object.AddComponent<CameraController>();
        controller->padding = 1.0f;
        controller->depthOffset = 2;
        controller->depthLevel = 4;
        manager =
            std::make_unique<MapVisibilityManager>(Engine::Handle<Rendering::IMapRenderer>(recorder),
                                                   Engine::Handle<CameraController>(controller), mapService);
    }

    glm::vec3 position() const { return controller->transform().position(); }
    glm::vec3 forward() const { return controller->transform().rotation() * glm::vec3(0.0f, 0.0f, 1.0f); }
    // The camera looks at the centre of the layer it frames.
    bool LooksAtLayer(int layer) const {
        const glm::vec3 centre(1.5f, -static_cast<float>(layer), 1.0f);
        return glm::length(forward() - glm::normalize(centre - position())) < Tolerance;
    }
    // Hits a block through the map service, as the interaction service does.
    void Dig(int depth, int x, int y) {
        auto state = *mapService->GetBlockState(depth, x, y);
        state.isAlive = false;
        state.health = 0.0f;
        mapService->UpdateBlockState(x, y, depth, state);
    }
    void DigLayer(int depth) {
        for (int x = 0; x < 3; ++x)
            for (int y = 0; y < 2; ++y)
                if (cell(depth, x, y).isAlive && cell(depth, x, y).blockType != "chest") Dig(depth, x, y);
    }

    Engine::Camera* camera = nullptr;
    CameraController* controller = nullptr;
    std::unique_ptr<MapVisibilityManager> manager;
};

TEST_F(MapVisibilityTest, TheFirstUpdateSnapsToTheOffsetLayerWhetherOrNotTheCameraHasHadItsFirstFrame) {
    for (bool cameraFirst : {true, false}) {
        SCOPED_TRACE(cameraFirst ? "camera's first frame before the level" : "level before the camera");
        if (cameraFirst) {
            // No map known yet: the camera still frames something it can draw.
            world.Step();
            EXPECT_TRUE(std::isfinite(position().x) && std::isfinite(position().y) &&
                        std::isfinite(position().z));
            ASSERT_GT(glm::length(position()), 0.0f);
            EXPECT_NEAR(glm::dot(forward(), glm::normalize(-position())), 1.0f, Tolerance);
            EXPECT_GT(camera->orthographicSize, 0.0f);
            manager->Initialize();
        } else {
            manager->Initialize();
            EXPECT_TRUE(recorder->calls.empty()) << "the update waits for the camera";
            world.Step();
        }
        EXPECT_EQ(controller->Depth(), 2);
        EXPECT_FALSE(controller->IsMoving());
        EXPECT_TRUE(Near(position(), FramingPosition(3, 2, 2)));
        EXPECT_TRUE(LooksAtLayer(2));
        EXPECT_NEAR(camera->orthographicSize, (2.0f + std::sqrt(13.0f)) / (2.0f * 540.0f / 960.0f),
                    Tolerance);
        EXPECT_EQ(recorder->calls, std::vector<std::string>{"window 0..4"});
        EXPECT_EQ(controller->GetLastVisibilityLayer(), 4);

        // Start over with a fresh camera and manager.
        manager.reset();
        world.scene().Destroy(controller->sceneObject());
        world.Step();
        auto& object = world.scene().CreateObject("MapCamera");
        camera = object.AddComponent<Engine::Camera>();
        controller = object.AddComponent<CameraController>();
        controller->depthOffset = 2;
        controller->depthLevel = 4;
        manager =
            std::make_unique<MapVisibilityManager>(Engine::Handle<Rendering::IMapRenderer>(recorder),
                                                   Engine::Handle<CameraController>(controller), mapService);
        recorder->calls.clear();
    }
}

TEST_F(MapVisibilityTest, OrthographicSizeFitsTheFootprintDiagonalAndPaddingToTheScreenWidth) {
    Engine::Screen::SetSize(1080, 1920);
    world.Step();
    controller->SetBounds(8, 8);
    controller->SetDepth(0).Forget();
    EXPECT_NEAR(camera->orthographicSize, (2.0f + std::sqrt(128.0f)) / (2.0f * 0.5625f), Tolerance);
    EXPECT_NEAR(camera->orthographicSize, 11.83f, 0.01f);

    // A map of no size with no padding frames nothing: the size the camera had stands.
    auto& object = world.scene().CreateObject("Bare");
    auto* bareCamera = object.AddComponent<Engine::Camera>();
    auto* bare = object.AddComponent<CameraController>();
    bare->padding = 0.0f;
    bare->depthOffset = 1;
    world.Step();
    bare->SetDepth(0).Forget();
    EXPECT_EQ(bareCamera->orthographicSize, 5.0f);
    EXPECT_TRUE(std::isfinite(bare->transform().position().y));
    Engine::Screen::SetSize(Engine::Screen::DefaultWidth, Engine::Screen::DefaultHeight);
}

TEST_F(MapVisibilityTest, TheViewFollowsTheFirstLayerWithALivingBlockOrItem) {
    world.Step();
    manager->Initialize();
    recorder->calls.clear();

    // A hit that leaves the first living layer where it was moves nothing.
    Dig(0, 0, 0);
    EXPECT_FALSE(controller->IsMoving());
    EXPECT_TRUE(Near(position(), FramingPosition(3, 2, 2)));
    EXPECT_EQ(recorder->calls, std::vector<std::string>{"window 0..4"});

    // A chest keeps its layer first.
    PutChest(0, 2, 1);
    DigLayer(0);
    EXPECT_EQ(controller->Depth(), 2);
    EXPECT_EQ(recorder->windowMin, 0);
    EXPECT_FALSE(controller->IsMoving());

    // Clearing the layer glides one layer down in 0.1 s; the window moves at once.
    recorder->calls.clear();
    Dig(0, 2, 1);
    EXPECT_EQ(recorder->calls, std::vector<std::string>{"window 1..5"});
    EXPECT_TRUE(controller->IsMoving());
    world.Step(2);
    const glm::vec3 midway = position();
    EXPECT_LT(midway.y, FramingPosition(3, 2, 2).y);
    EXPECT_GT(midway.y, FramingPosition(3, 2, 3).y);
    world.StepSeconds(0.1);
    EXPECT_FALSE(controller->IsMoving());
    EXPECT_TRUE(Near(position(), FramingPosition(3, 2, 3)));
    EXPECT_TRUE(LooksAtLayer(3));
    EXPECT_EQ(controller->Depth(), 3);

    // A reset of the map brings the view back to the top.
    DigLayer(1);
    DigLayer(2);
    world.StepSeconds(0.2);
    EXPECT_TRUE(Near(position(), FramingPosition(3, 2, 5)));
    recorder->calls.clear();
    mapService->ResetState();
    EXPECT_EQ(recorder->calls, std::vector<std::string>{"window 0..4"});
    world.StepSeconds(0.2);
    EXPECT_TRUE(Near(position(), FramingPosition(3, 2, 2)));
    EXPECT_EQ(controller->Depth(), 2);
}

TEST_F(MapVisibilityTest, LeavingDepthZeroSnapsEvenWhileAGlideBackToItRuns) {
    controller->depthOffset = 0;
    controller->SetBounds(3, 2);
    world.Step();

    controller->SetDepth(1).Forget();
    EXPECT_FALSE(controller->IsMoving());
    EXPECT_TRUE(Near(position(), FramingPosition(3, 2, 1)));

    controller->SetDepth(0).Forget();  // back to 0: a glide
    EXPECT_TRUE(controller->IsMoving());
    world.Step();
    EXPECT_FALSE(Near(position(), FramingPosition(3, 2, 0)));

    controller->SetDepth(4).Forget();  // from 0: a snap, and the glide towards 0 no longer pulls
    EXPECT_TRUE(Near(position(), FramingPosition(3, 2, 4)));
    world.StepSeconds(0.3);
    EXPECT_TRUE(Near(position(), FramingPosition(3, 2, 4)));
    EXPECT_TRUE(LooksAtLayer(4));
}

TEST_F(MapVisibilityTest, UpdatesWaitingForTheCameraOutliveTheirManagerAndTheirCamera) {
    // Each waiting update ends with the layer it read when it began.
    manager->Initialize();
    DigLayer(0);
    manager.reset();
    world.Step();
    std::vector<std::string> expected(6, "window 0..4");  // the start and five digs that left layer 0 first
    expected.push_back("window 1..5");
    EXPECT_EQ(recorder->calls, expected);
    EXPECT_EQ(controller->Depth(), 3);

    // After Destroy map changes move nothing.
    MapVisibilityManager stopped{Engine::Handle<Rendering::IMapRenderer>(recorder),
                                 Engine::Handle<CameraController>(controller), mapService};
    stopped.Initialize();
    stopped.Destroy();
    recorder->calls.clear();
    DigLayer(1);
    EXPECT_TRUE(recorder->calls.empty());

    // A camera destroyed before its first frame drops the updates that wait for it.
    auto& object = world.scene().CreateObject("LateCamera");
    auto* late = object.AddComponent<CameraController>();
    object.SetActive(false);
    MapVisibilityManager waiting{Engine::Handle<Rendering::IMapRenderer>(recorder),
                                 Engine::Handle<CameraController>(late), mapService};
    waiting.Initialize();
    world.scene().Destroy(object);
    world.Step(3);
    EXPECT_TRUE(recorder->calls.empty());
    EXPECT_EQ(world.log().Count(Engine::LogLevel::Unhandled), 0);
}

}  // namespace
