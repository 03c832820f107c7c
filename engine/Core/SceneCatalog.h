#pragma once
// Named scene builders: the game's main scene and the test scenes the app can start with --scene.
//     ENGINE_SCENE(cubes, "cubes") { /* fill `scene` */ }
#include <functional>
#include <string>
#include <vector>

namespace Engine {

class Scene;

class SceneCatalog {
public:
    using Builder = std::function<void(Scene&)>;
    static void Register(std::string name, Builder build);
    // The builder of `name`; empty when there is none.
    static Builder Find(const std::string& name);
    static std::vector<std::string> Names();

    struct Registrar {
        Registrar(const char* name, void (*build)(Scene&)) { Register(name, build); }
    };
};

}  // namespace Engine

#define ENGINE_SCENE(id, name)                                                              \
    static void id##_build(::Engine::Scene& scene);                                         \
    static const ::Engine::SceneCatalog::Registrar id##_scene_registrar{name, &id##_build}; \
    static void id##_build([[maybe_unused]] ::Engine::Scene& scene)
