#pragma once
// Drawing for the frame. Game code queues instanced draws with Graphics::DrawMeshInstanced at any time
// during a frame (typically in Update); the Runtime's render phase then clears the frame and runs the
// render passes in ascending order:
//     order < 0      before the scene (backgrounds)
//     order 0        "Scene": enabled MeshRenderers, then the queued instanced draws, seen by the main
//                    camera (nothing 3D is drawn without one)
//     order > 0      after the scene, e.g. the UI at RenderPipeline::UiOrder
// after which the queue is emptied. A pass that issues its own OpenGL calls checks
// RenderContext::usesOpenGl, sets every GL state it relies on (program, VAO, blend, depth) and leaves the
// depth test as it likes: the scene pass sets its own state again each frame.
#include "engine/Render/RenderBackend.h"

#include <glm/glm.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>

namespace Engine {

class Camera;

struct RenderContext {
    int width = 0;  // framebuffer pixels
    int height = 0;
    RenderBackend& backend;
    Camera* camera = nullptr;  // the main camera, or none
    bool usesOpenGl = false;
};

class RenderPipeline {
public:
    using Pass = std::function<void(const RenderContext&)>;
    static constexpr int SceneOrder = 0;
    static constexpr int UiOrder = 1000;

    // Removes its pass when destroyed.
    class PassHandle {
    public:
        PassHandle() = default;
        explicit PassHandle(std::uint64_t id) : _id(id) {}
        PassHandle(PassHandle&& o) noexcept : _id(std::exchange(o._id, 0)) {}
        PassHandle& operator=(PassHandle&& o) noexcept {
            if (this != &o) {
                Reset();
                _id = std::exchange(o._id, 0);
            }
            return *this;
        }
        ~PassHandle() { Reset(); }
        void Reset();
        // Keeps the pass for the whole process.
        std::uint64_t Release() { return std::exchange(_id, 0); }
        explicit operator bool() const { return _id != 0; }

    private:
        std::uint64_t _id = 0;
    };

    // Equal orders run in the order they were added. A pass that throws is logged; the frame goes on.
    [[nodiscard]] static PassHandle AddPass(int order, std::string name, Pass pass);
};

class Graphics {
public:
    // Queues one instanced draw for this frame: `matrices` (copied) place the instances; `colors`, when
    // given, must hold one colour per matrix and multiplies the material's colour. The material must
    // have enableInstancing; a draw it cannot make is skipped with an error line.
    static void DrawMeshInstanced(std::shared_ptr<const Mesh> mesh, int subMesh,
                                  std::shared_ptr<const Material> material,
                                  std::span<const glm::mat4> matrices,
                                  std::span<const glm::vec4> colors = {});

    // The backend in use; a NullBackend until one is set. SetBackend(nullptr) goes back to a fresh
    // NullBackend.
    static RenderBackend& backend();
    static void SetBackend(std::unique_ptr<RenderBackend> backend);
    // The recording backend when it is the one in use, else nullptr.
    static NullBackend* nullBackend();

    // The frame's light; the scene pass hands it to the backend.
    static LightData& light();

    // Writes the current framebuffer as PNG (after the frame's passes, before it is presented). False,
    // with an error line, when the backend has no pixels or the file cannot be written.
    static bool Screenshot(const std::filesystem::path& file);

    // The render phase: hooks itself into the current Runtime the first time anything is queued, a
    // renderer is enabled or a pass is added. Call it to render outside the Runtime (benchmarks).
    static void RenderFrame();
    static void EnsureHooked();
};

}  // namespace Engine
