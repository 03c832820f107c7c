#pragma once
// Object templates (prefabs): a builder registered under a resource path fills a fresh root object.
//     ENGINE_TEMPLATE(cube, "Blocks/Prefabs/Cube") { root.AddComponent<MeshFilter>(...); ... }
// Templates::Load(path) answers the template, whose prototype() is an inactive copy kept in the active
// scene for inspection (its components never wake); Instantiate(template, parent) builds a live copy:
// the builder runs on an inactive root, so that every component wakes only once the whole copy stands.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Core/Handle.h"

namespace Engine {

class SceneObject;

class Template {
public:
    using Builder = std::function<void(SceneObject& root)>;
    Template(std::string path, Builder build) : _path(std::move(path)), _build(std::move(build)) {}

    const std::string& path() const { return _path; }
    // The inactive prototype in the active scene (rebuilt when that scene changed); nullptr without a
    // scene.
    SceneObject* prototype() const;
    // Builds the tree under `root`, which the caller made (and keeps inactive while it builds).
    void BuildInto(SceneObject& root) const;

private:
    std::string _path;
    Builder _build;
    mutable Handle<SceneObject> _prototype;
};

class Templates {
public:
    // A later registration of the same path replaces the earlier one.
    static void Register(std::string path, Template::Builder build);
    // The template registered under `path`, or nullptr (logged as a warning). Templates live for the
    // whole process.
    static const Template* Load(std::string_view path);
    static bool Exists(std::string_view path);
    static std::vector<std::string> Paths();

    struct Registrar {
        Registrar(const char* path, void (*build)(SceneObject&)) { Register(path, build); }
    };
};

// A live copy of the template in the active scene, named after the template's last path part, under
// `parent` (a root when null). Nullptr without an active scene.
SceneObject* Instantiate(const Template& t, SceneObject* parent = nullptr);

}  // namespace Engine

#define ENGINE_TEMPLATE(id, path)                                                                    \
    static void id##_template_build(::Engine::SceneObject& root);                                    \
    static const ::Engine::Templates::Registrar id##_template_registrar{path, &id##_template_build}; \
    static void id##_template_build([[maybe_unused]] ::Engine::SceneObject& root)
