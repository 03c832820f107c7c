// The packaged block map alone, drawn from the top layer by the map renderer and seen by a camera
// framed as the game frames it: 30 degrees above the horizon, turned 45 degrees, the footprint's
// diagonal filling the width. A click names its block in the log.
#include "Delvik/Systems/Data/Loaders/BlocksLoader.h"
#include "Delvik/Systems/Rendering/MapRenderer.h"
#include "Delvik/Systems/Services/MapService.h"
#include "engine/Core/Log.h"
#include "engine/Core/Scene.h"
#include "engine/Core/SceneCatalog.h"
#include "engine/Core/SceneObject.h"
#include "engine/Platform/Screen.h"
#include "engine/Render/Camera.h"
#include "engine/Render/Graphics.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

constexpr float PitchDegrees = 30.0f;
constexpr float YawDegrees = 45.0f;
constexpr float Padding = 1.0f;
constexpr int DepthOffset = 3;  // the layer the camera centres on, below the first living one
constexpr int DepthLevel = 12;  // layers drawn below the first living one

void Frame(Engine::Camera& camera, int width, int height, int depth) {
    const glm::vec3 centre(static_cast<float>(width) * 0.5f, -static_cast<float>(depth),
                           static_cast<float>(height) * 0.5f);
    const float diagonal = std::sqrt(static_cast<float>(width * width + height * height));
    const float pitch = glm::radians(PitchDegrees);
    const float yaw = glm::radians(YawDegrees);
    const glm::vec3 offset(-std::sin(yaw) * std::cos(pitch) * diagonal, std::sin(pitch) * diagonal,
                           -std::cos(yaw) * std::cos(pitch) * diagonal);
    auto& t = camera.transform();
    t.SetPosition(centre + offset);
    t.SetRotation(Engine::LookRotation(-offset));
    camera.orthographic = true;
    const float aspect =
        static_cast<float>(Engine::Screen::width()) / static_cast<float>(Engine::Screen::height());
    camera.orthographicSize = (2.0f * Padding + diagonal) / (2.0f * aspect);
    camera.backgroundColor = {0.53f, 0.72f, 0.86f, 1.0f};
    // Mostly across x, so that the two side faces the camera sees come out in two clear shades.
    Engine::Graphics::light().direction = glm::normalize(glm::vec3(0.85f, -1.0f, 0.2f));
}

}  // namespace

ENGINE_SCENE(map, "map") {
    using Delvik::Systems::Data::Loaders::BlocksLoader;
    auto& cameraObject = scene.CreateObject("Main Camera");
    auto* camera = cameraObject.AddComponent<Engine::Camera>();
    auto& rendererObject = scene.CreateObject("MapRenderer");
    auto* renderer = rendererObject.AddComponent<Delvik::Systems::Rendering::MapRenderer>();

    std::shared_ptr<Delvik::Systems::Data::Models::MapState> map;
    try {
        auto durability = BlocksLoader::LoadBlocksDurability();
        std::sort(durability.begin(), durability.end(),
                  [](const auto& a, const auto& b) { return a.depth > b.depth; });
        map = Delvik::Systems::Services::MapService::CreateInitialState(durability);
    } catch (const std::exception& e) {
        Engine::Log::Error("The map scene has no map: {}", e.what());
        return;
    }
    Frame(*camera, map->width, map->height, DepthOffset);
    renderer->SetVisibleDepthRange(0, DepthLevel);
    renderer->SetMap(map);
    renderer->OnBlockClicked.Subscribe([](int depth, int x, int y) {
        Engine::Log::Info("Block clicked: depth {}, x {}, y {}", depth, x, y);
    });

    std::size_t instances = 0;
    for (const auto& batch : renderer->RenderBatches()) instances += batch.Matrices.size();
    Engine::Log::Info(
        "Map scene: {} x {} x {} map, layers 0 to {} drawn: {} blocks in {} batches, {} colliders",
        map->width, map->height, map->depth, DepthLevel, instances, renderer->RenderBatches().size(),
        renderer->BlockColliderCount());
}
