/*
 * Serves the two built-in shaders as process-wide instances, each made on first request, so a
 * shader can be compared by pointer; Find matches the exact, case-sensitive names.
 */
#include "engine/Render/Material.h"

namespace Engine {

const std::shared_ptr<const Shader>& Shader::Lit() {
    static const auto lit = std::make_shared<const Shader>("Lit", Model::Lit);
    return lit;
}

const std::shared_ptr<const Shader>& Shader::Unlit() {
    static const auto unlit = std::make_shared<const Shader>("Unlit", Model::Unlit);
    return unlit;
}

std::shared_ptr<const Shader> Shader::Find(std::string_view name) {
    if (name == "Lit") return Lit();
    if (name == "Unlit") return Unlit();
    return nullptr;
}

}  // namespace Engine
