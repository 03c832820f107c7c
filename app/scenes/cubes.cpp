// The block-art showcase: thousands of cubes in a few instanced batches; a click names its block.
#include "Delvik/Scene/CubeField.h"
#include "engine/Core/Log.h"
#include "engine/Core/Scene.h"
#include "engine/Core/SceneCatalog.h"
#include "engine/Core/SceneObject.h"
#include "engine/Render/Camera.h"

ENGINE_SCENE(cubes, "cubes") {
    auto& cameraObject = scene.CreateObject("Main Camera");
    auto* camera = cameraObject.AddComponent<Engine::Camera>();
    auto& fieldObject = scene.CreateObject("Cube Field");
    auto* field = fieldObject.AddComponent<Delvik::Scene::CubeField>();
    field->Build({});
    const auto& o = field->options();
    Delvik::Scene::CubeField::FrameCamera(*camera, o.width, o.height, o.depth);
    const auto cell = field->SampleCell();
    const glm::vec3 screen = camera->WorldToScreenPoint(Delvik::Scene::CubeField::CellCenter(cell) + glm::vec3(0, 0.5f, 0));
    Engine::Log::Info("Cube field: {} cubes in {} batches; block {} at depth {}, x {}, y {} shows at screen ({:.0f}, {:.0f})",
                      field->cubeCount(), field->batchCount(), field->BlockAt(cell).value_or("?"), cell.depth, cell.x,
                      cell.y, screen.x, screen.y);
}
