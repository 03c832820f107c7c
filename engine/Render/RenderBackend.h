#pragma once
// What a renderer must do: clear a frame, take the camera's view, draw one mesh many times in one call,
// read the frame back. GlBackend draws with OpenGL; NullBackend records the calls for tests. Exactly one
// backend is in use at a time (Graphics::SetBackend).
#include "engine/Render/Material.h"
#include "engine/Render/Mesh.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace Engine {

struct ViewData {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::mat4 viewProjection{1.0f};
    glm::vec3 cameraPosition{0.0f};
};

// The one directional light. `direction` is where the light travels (towards the ground).
struct LightData {
    glm::vec3 direction = glm::normalize(glm::vec3(0.45f, -1.0f, 0.75f));
    glm::vec3 color{0.78f};
    glm::vec3 ambient{0.36f, 0.37f, 0.42f};
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual const char* name() const = 0;
    // True when passes may issue their own OpenGL calls (a GL context is current).
    virtual bool usesOpenGl() const { return false; }

    virtual void BeginFrame(int width, int height, const glm::vec4& clearColor) = 0;
    virtual void SetView(const ViewData& view, const LightData& light) = 0;
    // One call for all instances; `colors` is empty or one colour per matrix.
    virtual void DrawMeshInstanced(const std::shared_ptr<const Mesh>& mesh, int subMesh,
                                   const std::shared_ptr<const Material>& material,
                                   std::span<const glm::mat4> matrices,
                                   std::span<const glm::vec4> colors) = 0;
    virtual void EndFrame() {}
    // The current frame as RGBA8, bottom row first; false when there is nothing to read.
    virtual bool ReadPixels(int& width, int& height, std::vector<std::uint8_t>& rgba) {
        (void)width;
        (void)height;
        (void)rgba;
        return false;
    }
};

// Records every draw of the last frame (cleared by BeginFrame) and counts every draw since creation.
class NullBackend final : public RenderBackend {
public:
    struct DrawCall {
        std::shared_ptr<const Mesh> mesh;
        int subMesh = 0;
        std::shared_ptr<const Material> material;
        std::size_t instanceCount = 0;
        bool perInstanceColors = false;
        glm::mat4 viewProjection{1.0f};
        std::vector<glm::mat4> matrices;
    };

    const char* name() const override { return "null"; }
    void BeginFrame(int width, int height, const glm::vec4& clearColor) override;
    void SetView(const ViewData& view, const LightData& light) override;
    void DrawMeshInstanced(const std::shared_ptr<const Mesh>& mesh, int subMesh,
                           const std::shared_ptr<const Material>& material,
                           std::span<const glm::mat4> matrices, std::span<const glm::vec4> colors) override;

    const std::vector<DrawCall>& lastFrame() const { return _frame; }
    std::uint64_t framesBegun() const { return _framesBegun; }
    std::uint64_t totalDrawCalls() const { return _total; }
    std::size_t InstanceCount() const;  // over the last frame
    // Keeping every matrix costs memory; tests that check placements turn it on.
    bool keepMatrices = false;

private:
    std::vector<DrawCall> _frame;
    ViewData _view;
    std::uint64_t _framesBegun = 0;
    std::uint64_t _total = 0;
};

}  // namespace Engine
