/*
 * Writes block data and textures into a folder, points the process-wide resource root at it,
 * registers the block templates, then creates the camera and the renderer in the caller's scene.
 * Tests build a map with MakeMap, give it to the renderer and turn cells into pixels with
 * ScreenPointOf. The resource root, loader cache, texture cache and input state outlive a single
 * test, so the destructor resets them and puts the old root back.
 */
#pragma once
// A small world for the map renderer: four block types with their own textures and templates in a
// temporary assets folder, a camera looking straight down on the map, and the renderer at the origin.
#include <fstream>
#include "Delvik/Systems/Data/Loaders/BlocksLoader.h"
#include "Delvik/Systems/Data/Models/MapState.h"
#include "Delvik/Systems/Rendering/MapRenderer.h"
#include "engine/Core/Resources.h"
#include "engine/Core/Scene.h"
#include "engine/Core/Template.h"
#include "engine/Physics/BoxCollider.h"
#include "engine/Platform/Input.h"
#include "engine/Render/Camera.h"
#include "engine/Render/Material.h"
#include "engine/Render/MeshFilter.h"
#include "engine/Render/MeshRenderer.h"
#include "engine/Render/Texture.h"

#include <glm/glm.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Testing {

// The camera and the renderer live in the scene passed to the constructor, so the accessors are
// valid only as long as that scene keeps them. Two fixtures alive at once would share the resource
// root and the caches, and destroying either would reset them for both.
class MapFixture {
public:
    // Types: "dirt" and "stone" on the main template, "chest" (item, own template), "ghost" (its texture
    // is missing), "bare" (its template has no renderer). Damage stages at 0.33 and 0.66.
    MapFixture(Engine::Scene& scene, const std::filesystem::path& folder);
    ~MapFixture();

    // width x height x depth cells of `id`, alive, health 10 of 10.
    static std::shared_ptr<Delvik::Systems::Data::Models::MapState> MakeMap(int width, int height, int depth,
                                                                            const std::string& id = "dirt");

    Delvik::Systems::Rendering::MapRenderer& renderer() { return *_renderer; }
    Engine::SceneObject& cameraObject() { return *_camera; }
    // The pixel of the top face of a block.
    glm::vec2 ScreenPointOf(int depth, int x, int y) const;

private:
    // Read in the initialiser list, before the constructor body changes the root; read any later,
    // it would hold the test folder and the destructor would restore the wrong one.
    std::filesystem::path _previousRoot;
    // Plain pointers to objects created in the scene, set once by the constructor and not deleted
    // here.
    Engine::SceneObject* _camera = nullptr;
    Delvik::Systems::Rendering::MapRenderer* _renderer = nullptr;
};

namespace fixture_detail {

inline void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream closes at the end of this statement, so the text is written out before
    // a loader opens the file.
    std::ofstream(file) << text;
}

inline void WriteTexture(const std::filesystem::path& file, glm::u8vec4 colour) {
    std::filesystem::create_directories(file.parent_path());
    // 4 x 4 pixels of 4 bytes make 64 bytes; the loop fills one pixel a step, the last from index
    // 60.
    std::vector<std::uint8_t> pixels(4 * 4 * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = colour.r;
        pixels[i + 1] = colour.g;
        pixels[i + 2] = colour.b;
        pixels[i + 3] = colour.a;
    }
    Engine::WritePng(file, 4, 4, pixels.data());
}

// A template of one mesh (made once per process, so that every prototype shares it), a lit
// instancing material and a unit box collider.
inline void RegisterBlockTemplate(const std::string& name, float meshSize, bool withRenderer, bool trigger) {
    // The function is kept and run after this call has returned, so it captures copies. Its static
    // map is shared by the closures of all registrations, hence the key by name.
    Engine::Templates::Register("Blocks/Prefabs/" + name, [=](Engine::SceneObject& root) {
        static std::unordered_map<std::string, std::shared_ptr<Engine::Mesh>> meshes;
        // A reference, so that the mesh made below is stored in the map. The size counts only the
        // first time a name is built: registering the same name again with another size still
        // yields the first mesh.
        auto& mesh = meshes[name];
        if (!mesh) {
            mesh = std::make_shared<Engine::Mesh>(name);
            Engine::Mesh::AppendBox(*mesh, glm::vec3(0.0f), glm::vec3(meshSize));
        }
        root.AddComponent<Engine::MeshFilter>(mesh);
        if (withRenderer) {
            auto material = std::make_shared<Engine::Material>();
            material->enableInstancing = true;
            root.AddComponent<Engine::MeshRenderer>(material);
        }
        // The collider keeps size 1 even where the mesh is smaller, as with the 0.7 chest.
        root.AddComponent<Engine::BoxCollider>(glm::vec3(0.0f), glm::vec3(1.0f), trigger);
    });
}

}  // namespace fixture_detail

inline MapFixture::MapFixture(Engine::Scene& scene, const std::filesystem::path& folder)
    : _previousRoot(Engine::Resources::Root()) {
    const auto resources = folder / "Resources";
    // "none", an empty customPrefab and a missing one all occur here on purpose. "ghost" names a
    // texture that is not written below, while "bare" borrows dirt's, so that only its template
    // sets it apart.
    fixture_detail::WriteText(resources / "Blocks/Data/BlockTypes.json", R"({"blockTypes": [
        {"id": "dirt", "textureName": "dirt", "customPrefab": "none", "durabilityMultiplier": 1, "goldReward": 1},
        {"id": "stone", "textureName": "stone", "customPrefab": "", "durabilityMultiplier": 2, "goldReward": 2},
        {"id": "chest", "textureName": "chest", "customPrefab": "TestChest", "isItem": true},
        {"id": "ghost", "textureName": "no_such_texture"},
        {"id": "bare", "textureName": "dirt", "customPrefab": "TestBare"}
    ]})");
    fixture_detail::WriteText(resources / "Blocks/Data/AdditionalPrefabs.json", R"({"additionalPrefabs": [
        {"prefabName": "TestChipped", "heathLessPercent": 0.66},
        {"prefabName": "TestCracked", "heathLessPercent": 0.33}
    ]})");
    fixture_detail::WriteTexture(resources / "Blocks/Textures/dirt.png", {140, 90, 50, 255});
    fixture_detail::WriteTexture(resources / "Blocks/Textures/stone.png", {120, 120, 130, 255});
    fixture_detail::WriteTexture(resources / "Blocks/Textures/chest.png", {200, 150, 40, 255});
    // The root changes once the files exist, and the caches are emptied after that, so the next
    // load reads this folder and not what an earlier test left behind.
    Engine::Resources::SetRoot(folder);
    Delvik::Systems::Data::Loaders::BlocksLoader::ResetCaches();
    Engine::Texture::ClearCache();

    fixture_detail::RegisterBlockTemplate("TestCube", 1.0f, true, false);
    fixture_detail::RegisterBlockTemplate("TestChipped", 0.9f, true, false);
    fixture_detail::RegisterBlockTemplate("TestCracked", 0.8f, true, false);
    // Registered as solid like the others, so the trigger that tests find on a chest's collider
    // does not come from this template.
    fixture_detail::RegisterBlockTemplate("TestChest", 0.7f, true, false);
    fixture_detail::RegisterBlockTemplate("TestBare", 1.0f, false, false);

    // Straight down on the map, a 8 x 8 footprint filling the picture.
    _camera = &scene.CreateObject("Main Camera");
    _camera->transform().SetPosition(glm::vec3(3.5f, 20.0f, 3.5f));
    _camera->transform().SetRotation(
        Engine::LookRotation(glm::vec3(0.0f, -1.0f, 0.0f), glm::vec3(0.0f, 0.0f, 1.0f)));
    auto* camera = _camera->AddComponent<Engine::Camera>();
    camera->orthographicSize = 8.0f;
    camera->farClipPlane = 200.0f;

    _renderer = scene.CreateObject("MapRenderer").AddComponent<Delvik::Systems::Rendering::MapRenderer>();
}

// Also drops queued input and the pointer test, which may be a function set by the test that is
// ending.
inline MapFixture::~MapFixture() {
    Delvik::Systems::Data::Loaders::BlocksLoader::ResetCaches();
    Engine::Texture::ClearCache();
    Engine::Input::Reset();
    Engine::Input::SetPointerOverUiTest({});
    Engine::Resources::SetRoot(_previousRoot);
}

inline std::shared_ptr<Delvik::Systems::Data::Models::MapState> MapFixture::MakeMap(int width, int height,
                                                                                    int depth,
                                                                                    const std::string& id) {
    auto map = std::make_shared<Delvik::Systems::Data::Models::MapState>();
    map->width = width;
    map->height = height;
    map->depth = depth;
    // Must be a name registered by the constructor, since dirt and stone are built from it.
    map->mainPrefab = "TestCube";
    map->blockStates.assign(static_cast<std::size_t>(width * height * depth),
                            Delvik::Systems::Data::Models::BlockState{id, true, 10.0f, 10.0f});
    return map;
}

inline glm::vec2 MapFixture::ScreenPointOf(int depth, int x, int y) const {
    const auto* camera = _camera->GetComponent<Engine::Camera>();
    // A cell's x and y become world x and z, and each layer lies one unit lower. The top face is
    // half a unit above the centre: 0.5 for layer 0, -0.5 for layer 1.
    const auto p = camera->WorldToScreenPoint(glm::vec3(x, 0.5f - static_cast<float>(depth), y));
    return {p.x, p.y};
}

}  // namespace Testing
