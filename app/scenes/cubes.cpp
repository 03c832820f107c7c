// The block-art showcase: thousands of cubes in a few instanced batches, the five instruments standing
// on the rim; a click names its block.
#include "app/scenes/CubeField.h"
#include "engine/Core/Log.h"
#include "engine/Core/Scene.h"
#include "engine/Core/SceneCatalog.h"
#include "engine/Core/SceneObject.h"
#include "engine/Core/Template.h"
#include "engine/Render/Camera.h"

ENGINE_SCENE(cubes, "cubes") {
    using Scenes::CubeField;
    auto& cameraObject = scene.CreateObject("Main Camera");
    auto* camera = cameraObject.AddComponent<Engine::Camera>();
    auto& fieldObject = scene.CreateObject("Cube Field");
    auto* field = fieldObject.AddComponent<CubeField>();
    field->Build({});
    const auto& o = field->options();
    CubeField::FrameCamera(*camera, o.width, o.height, o.depth);

    // Placed inside the rim's top blocks: the physics lifts each onto its block.
    const char* instruments[] = {"Pickaxe", "Shovel", "Anvil", "TNT", "Stickman"};
    for (int i = 0; i < 5; ++i) {
        const auto* t = Engine::Templates::Load(std::string("Instruments/Prefabs/") + instruments[i]);
        if (!t) continue;
        auto* instance = Engine::Instantiate(*t);
        const CubeField::Cell cell{0, 2 + i * 3, 1};
        glm::vec3 at = CubeField::CellCenter(cell);
        if (i == 0) at.y += 0.95f;  // the pickaxe does not fall: hang it over the block
        instance->SetActive(false);
        instance->transform().SetPosition(at);
        instance->transform().SetLocalEulerAngles({0.0f, -45.0f, 0.0f});
        instance->SetActive(true);
    }

    const auto cell = field->SampleCell();
    const glm::vec3 screen = camera->WorldToScreenPoint(CubeField::CellCenter(cell) + glm::vec3(0, 0.5f, 0));
    Engine::Log::Info(
        "Cube field: {} cubes in {} batches; block {} at depth {}, x {}, y {} shows at screen ({:.0f}, "
        "{:.0f})",
        field->cubeCount(), field->batchCount(), field->BlockAt(cell).value_or("?"), cell.depth, cell.x,
        cell.y, screen.x, screen.y);
}
