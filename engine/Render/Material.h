#pragma once
// How a mesh is drawn: a shader, a main texture and a main colour, and whether instanced draws may use
// it. Materials are values: copying one gives an independent material (templates keep a shared one,
// callers copy it before changing it). Draw calls hold std::shared_ptr<const Material> and compare them
// by identity.
#include "engine/Render/Texture.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <string_view>

namespace Engine {

// A shading model known to every backend. "Lit": texture x colour under the directional light;
// "Unlit": texture x colour as is. Both accept per-instance matrices and colours.
class Shader {
public:
    enum class Model { Lit, Unlit };

    const std::string& name() const { return _name; }
    Model model() const { return _model; }
    bool supportsInstancing() const { return true; }

    // "Lit" or "Unlit"; nullptr for any other name.
    static std::shared_ptr<const Shader> Find(std::string_view name);
    static const std::shared_ptr<const Shader>& Lit();
    static const std::shared_ptr<const Shader>& Unlit();

    Shader(std::string name, Model model) : _name(std::move(name)), _model(model) {}

private:
    std::string _name;
    Model _model;
};

class Material {
public:
    Material() : shader(Shader::Lit()) {}
    explicit Material(std::shared_ptr<const Shader> s) : shader(std::move(s)) {
        if (!shader) shader = Shader::Lit();
    }

    std::string name;
    std::shared_ptr<const Shader> shader;
    std::shared_ptr<Texture> mainTexture;  // null samples white
    glm::vec4 color{1.0f};                 // main colour, multiplies the texture
    bool enableInstancing = false;

    // A separate copy (same texture, colour and flags): what engines call a material instance.
    std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }
};

}  // namespace Engine
