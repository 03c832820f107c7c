/*
 * Keeps one process-wide map from scene name to builder; registering a name again replaces its
 * builder.
 */
#include "engine/Core/SceneCatalog.h"

#include <map>

namespace Engine {
namespace {
// A function-local static, so registrars in other source files can use the map during static
// initialisation.
std::map<std::string, SceneCatalog::Builder>& Builders() {
    static std::map<std::string, SceneCatalog::Builder> builders;
    return builders;
}
}  // namespace

void SceneCatalog::Register(std::string name, Builder build) {
    Builders()[std::move(name)] = std::move(build);
}

SceneCatalog::Builder SceneCatalog::Find(const std::string& name) {
    auto it = Builders().find(name);
    return it == Builders().end() ? Builder{} : it->second;
}

std::vector<std::string> SceneCatalog::Names() {
    std::vector<std::string> names;
    for (const auto& [name, _] : Builders()) names.push_back(name);
    return names;
}

}  // namespace Engine
