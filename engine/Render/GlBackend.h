#pragma once
// The OpenGL renderer: 3.3 core through libepoxy, shaders that also compile as GLES 3.0. Needs a current
// context for its whole life (create it after the window's context, destroy it before). Meshes and
// textures are uploaded on first use and again when their version changes; GPU copies of meshes and
// textures that nobody holds any more are freed at the next sweep (every 120 frames).
#include "engine/Render/RenderBackend.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace Engine {

class GlBackend final : public RenderBackend {
public:
    // The shader header follows the context: "#version 330 core" on desktop GL, "300 es" on GLES.
    GlBackend();
    ~GlBackend() override;
    GlBackend(const GlBackend&) = delete;
    GlBackend& operator=(const GlBackend&) = delete;

    // False when the shaders did not compile or link (logged); draws then do nothing.
    bool ok() const { return _program != 0; }

    const char* name() const override { return "OpenGL"; }
    bool usesOpenGl() const override { return true; }
    void BeginFrame(int width, int height, const glm::vec4& clearColor) override;
    void SetView(const ViewData& view, const LightData& light) override;
    void DrawMeshInstanced(const std::shared_ptr<const Mesh>& mesh, int subMesh,
                           const std::shared_ptr<const Material>& material,
                           std::span<const glm::mat4> matrices, std::span<const glm::vec4> colors) override;
    void EndFrame() override;
    bool ReadPixels(int& width, int& height, std::vector<std::uint8_t>& rgba) override;

    // The GL texture name for a texture (uploading it if needed), for passes that draw it themselves.
    unsigned TextureName(const std::shared_ptr<const Texture>& texture);

    // The GLSL header for this context, for passes that compile their own shaders.

private:
    struct GpuMesh {
        std::weak_ptr<const Mesh> source;
        std::uint64_t version = 0;
        unsigned vao = 0, vbo = 0, ebo = 0;
    };
    struct GpuTexture {
        std::weak_ptr<const Texture> source;
        std::uint64_t version = 0;
        unsigned name = 0;
    };
    GpuMesh* Upload(const std::shared_ptr<const Mesh>& mesh);
    void FreeUnused();

    unsigned _program = 0;
    int _uViewProjection = -1, _uLightDirection = -1, _uLightColor = -1, _uAmbient = -1, _uLit = -1,
        _uColor = -1, _uMainTex = -1;
    unsigned _instanceVbo = 0, _colorVbo = 0;
    int _width = 0, _height = 0;
    ViewData _view;
    LightData _light;
    std::uint64_t _frame = 0;
    std::unordered_map<std::uint64_t, GpuMesh> _meshes;
    std::unordered_map<std::uint64_t, GpuTexture> _textures;
};

}  // namespace Engine
