/*
 * Keeps a process-wide map from path to builder and runs a builder on a fresh, inactive root,
 * either for a cached prototype or for a live copy. Register fills the map and Load hands out
 * pointers into it. Instantiate and prototype() both end in BuildInto, but only Instantiate
 * activates the root afterwards.
 */
#include "engine/Core/Template.h"

#include "engine/Core/Log.h"
#include "engine/Core/Scene.h"
#include "engine/Core/SceneObject.h"

#include <map>
#include <memory>

namespace Engine {
namespace {
// A function-local static, so that a registrar running during static initialisation finds the map
// already constructed. The transparent std::less<> allows lookup by string_view without building a
// string.
std::map<std::string, std::unique_ptr<Template>, std::less<>>& Registry() {
    static std::map<std::string, std::unique_ptr<Template>, std::less<>> templates;
    return templates;
}

std::string LastPart(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
}  // namespace

void Template::BuildInto(SceneObject& root) const {
    if (_build) _build(root);
}

SceneObject* Template::prototype() const {
    Scene* scene = Scene::Active();
    if (!scene) return nullptr;
    // Reused only while it belongs to the active scene and is not about to be destroyed; otherwise
    // a new one is built and the handle moves to it.
    if (SceneObject* p = _prototype.Get(); p && &p->scene() == scene && !p->IsDestroyPending()) return p;
    SceneObject& root = scene->CreateObject(LastPart(_path) + " (template)");
    root.SetActive(false);
    BuildInto(root);
    _prototype = &root;
    return &root;
}

void Templates::Register(std::string path, Template::Builder build) {
    auto& r = Registry();
    // Keep the object: callers hold pointers to templates for the whole process.
    if (auto it = r.find(path); it != r.end())
        *it->second = Template(path, std::move(build));
    else
        r.emplace(path, std::make_unique<Template>(path, std::move(build)));
}

const Template* Templates::Load(std::string_view path) {
    auto& r = Registry();
    if (auto it = r.find(path); it != r.end()) return it->second.get();
    Log::Warning("Template '{}' not found", path);
    return nullptr;
}

bool Templates::Exists(std::string_view path) {
    return Registry().find(path) != Registry().end();
}

std::vector<std::string> Templates::Paths() {
    std::vector<std::string> out;
    for (const auto& [p, t] : Registry()) out.push_back(p);
    return out;
}

SceneObject* Instantiate(const Template& t, SceneObject* parent) {
    // A given parent decides the scene; the active one counts only for a root copy.
    Scene* scene = parent ? &parent->scene() : Scene::Active();
    if (!scene) return nullptr;
    SceneObject& root = scene->CreateObject(LastPart(t.path()), parent);
    root.SetActive(false);
    t.BuildInto(root);
    root.SetActive(true);  // the whole copy wakes at once
    return &root;
}

}  // namespace Engine
