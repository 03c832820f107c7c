/*
 * Collects draws during the frame and runs ordered render passes on a replaceable backend.
 * DrawMeshInstanced copies each request into the queue and the flat matrix and colour stores of
 * one shared State; RenderFrame then opens the frame, runs the passes, ends it and empties those
 * stores. The scene pass draws the enabled renderers first, grouped, and then the queue. Nothing
 * here locks, so queueing, pass changes and rendering belong on one thread.
 */
#include "engine/Render/Graphics.h"

#include "engine/Core/FrameSystem.h"
#include "engine/Core/Log.h"
#include "engine/Core/SceneObject.h"
#include "engine/Platform/Screen.h"
#include "engine/Render/Camera.h"
#include "engine/Render/MeshFilter.h"
#include "engine/Render/MeshRenderer.h"

#include <algorithm>
#include <set>
#include <vector>

namespace Engine {
namespace {

// Shared pointers keep mesh and material alive until the frame is drawn; offsets are used because
// the stores may move as they grow.
struct QueuedDraw {
    std::shared_ptr<const Mesh> mesh;
    int subMesh;
    std::shared_ptr<const Material> material;
    std::size_t first;  // into the frame's matrix store
    std::size_t count;
    bool colored;
};

// Renderers that share a mesh, a sub-mesh and a material, gathered for one instanced draw.
struct RendererGroup {
    std::shared_ptr<const Mesh> mesh;
    int subMesh = 0;
    std::shared_ptr<const Material> material;
    std::vector<glm::mat4> matrices;
};

struct PassEntry {
    std::uint64_t id;
    int order;
    std::string name;
    std::shared_ptr<const RenderPipeline::Pass> run;  // shared: the pass may remove itself while it runs
};

struct State {
    std::unique_ptr<RenderBackend> backend = std::make_unique<NullBackend>();
    std::vector<QueuedDraw> queue;
    std::vector<glm::mat4> matrices;
    // Matches matrices by index where a draw has colours; it may be shorter, as DrawMeshInstanced
    // pads it only when needed.
    std::vector<glm::vec4> colors;
    std::vector<PassEntry> passes;       // sorted by order, stable
    std::vector<std::uint64_t> passIds;  // the frame's snapshot, kept for its capacity
    std::vector<RendererGroup> groups;   // kept, with their matrix lists, for their capacity
    std::uint64_t nextPassId = 1;
    LightData light;
    // Addresses of materials already reported, so each logs its instancing error once, not every
    // frame.
    std::set<std::uint64_t> warnedMaterials;
    bool scenePassAdded = false;
};

State& S() {
    static State state;
    return state;
}

// Without a main camera, queued draws are skipped too, and RenderFrame still discards them.
void DrawScene(const RenderContext& ctx) {
    auto& s = S();
    if (!ctx.camera) return;
    ctx.backend.SetView(ctx.camera->viewData(), s.light);
    // One draw per distinct (mesh, sub-mesh, material), in the order each first appears.
    std::size_t used = 0;
    // The first used entries of s.groups belong to this frame; those beyond are spare from earlier
    // ones. Renderers of one-part meshes A, B and A again, with one material, end as two groups,
    // the first with two matrices.
    for (MeshRenderer* r : MeshRenderer::Enabled()) {
        auto* filter = r->sceneObject().GetComponent<MeshFilter>();
        const auto& material = r->sharedMaterial();
        if (!filter || !filter->sharedMesh || !material) continue;
        const glm::mat4 m = r->transform().LocalToWorldMatrix();
        for (std::size_t i = 0; i < filter->sharedMesh->subMeshCount(); ++i) {
            const int subMesh = static_cast<int>(i);
            auto* group = static_cast<RendererGroup*>(nullptr);
            for (std::size_t g = 0; g < used; ++g) {
                auto& candidate = s.groups[g];
                if (candidate.mesh == filter->sharedMesh && candidate.subMesh == subMesh &&
                    candidate.material == material) {
                    group = &candidate;
                    break;
                }
            }
            if (!group) {
                if (used == s.groups.size()) s.groups.emplace_back();
                group = &s.groups[used++];
                group->mesh = filter->sharedMesh;
                group->subMesh = subMesh;
                group->material = material;
                group->matrices.clear();
            }
            group->matrices.push_back(m);
        }
    }
    for (std::size_t g = 0; g < used; ++g) {
        auto& group = s.groups[g];
        ctx.backend.DrawMeshInstanced(group.mesh, group.subMesh, group.material, group.matrices, {});
        group.mesh.reset();  // holds nothing past the frame
        group.material.reset();
    }
    for (const auto& d : s.queue) {
        std::span<const glm::mat4> m(s.matrices.data() + d.first, d.count);
        std::span<const glm::vec4> c;
        if (d.colored) c = std::span<const glm::vec4>(s.colors.data() + d.first, d.count);
        ctx.backend.DrawMeshInstanced(d.mesh, d.subMesh, d.material, m, c);
    }
}

FrameSystem& Hook() {
    static FrameSystem system({.name = "Render",
                               .phase = FramePhase::Render,
                               .step = [] { Graphics::RenderFrame(); },
                               .reset =
                                   [] {
                                       auto& s = S();
                                       s.queue.clear();
                                       s.matrices.clear();
                                       s.colors.clear();
                                   }});
    return system;
}

}  // namespace

void RenderPipeline::PassHandle::Reset() {
    // An id of 0 owns nothing: a default, moved-from, released or already reset handle.
    if (_id == 0) return;
    std::erase_if(S().passes, [id = _id](const PassEntry& p) { return p.id == id; });
    _id = 0;
}

RenderPipeline::PassHandle RenderPipeline::AddPass(int order, std::string name, Pass pass) {
    auto& s = S();
    const auto id = s.nextPassId++;
    // upper_bound lands after equal orders: with 0, 0 and 1000 present, a new 0 goes in at index
    // 2.
    auto at = std::upper_bound(s.passes.begin(), s.passes.end(), order,
                               [](int o, const PassEntry& p) { return o < p.order; });
    s.passes.insert(at, PassEntry{id, order, std::move(name),
                                  std::make_shared<const RenderPipeline::Pass>(std::move(pass))});
    Graphics::EnsureHooked();
    return PassHandle(id);
}

void Graphics::EnsureHooked() {
    auto& s = S();
    if (!s.scenePassAdded) {
        // Set before AddPass, which calls back into this method; the other way round the two would
        // call each other without end. Release keeps the pass, as the temporary handle would
        // remove it at the end of the statement.
        s.scenePassAdded = true;
        RenderPipeline::AddPass(RenderPipeline::SceneOrder, "Scene", DrawScene).Release();
    }
    Hook().Ensure();
}

// The checks come before the first write to the stores, so a refused draw leaves the queue as it
// was.
void Graphics::DrawMeshInstanced(std::shared_ptr<const Mesh> mesh, int subMesh,
                                 std::shared_ptr<const Material> material,
                                 std::span<const glm::mat4> matrices, std::span<const glm::vec4> colors) {
    auto& s = S();
    if (!mesh || !material) {
        Log::Error("DrawMeshInstanced needs a mesh and a material");
        return;
    }
    if (subMesh < 0 || static_cast<std::size_t>(subMesh) >= mesh->subMeshCount()) {
        Log::Error("DrawMeshInstanced: mesh '{}' has no sub-mesh {}", mesh->name, subMesh);
        return;
    }
    if (!material->enableInstancing) {
        if (s.warnedMaterials.insert(reinterpret_cast<std::uintptr_t>(material.get())).second)
            Log::Error("DrawMeshInstanced: material '{}' does not enable instancing", material->name);
        return;
    }
    if (!colors.empty() && colors.size() != matrices.size()) {
        Log::Error("DrawMeshInstanced: {} colours for {} instances", colors.size(), matrices.size());
        return;
    }
    if (matrices.empty()) return;
    EnsureHooked();
    const std::size_t first = s.matrices.size();
    s.matrices.insert(s.matrices.end(), matrices.begin(), matrices.end());
    if (!colors.empty()) {
        // Pads with unused entries so one offset serves both stores: after 3 plain instances, a
        // draw with 2 colours has first = 3, and its colours land at 3 and 4 like its matrices.
        // The store is never longer than first here, so nothing is cut off.
        s.colors.resize(first);
        s.colors.insert(s.colors.end(), colors.begin(), colors.end());
    }
    s.queue.push_back(
        QueuedDraw{std::move(mesh), subMesh, std::move(material), first, matrices.size(), !colors.empty()});
}

RenderBackend& Graphics::backend() {
    return *S().backend;
}

void Graphics::SetBackend(std::unique_ptr<RenderBackend> backend) {
    // A null argument becomes a NullBackend, so backend() has one to return. The old backend is
    // destroyed here, and references to it end; RenderFrame holds one for the whole frame, so
    // change it between frames.
    S().backend = backend ? std::move(backend) : std::make_unique<NullBackend>();
}

NullBackend* Graphics::nullBackend() {
    return dynamic_cast<NullBackend*>(S().backend.get());
}

LightData& Graphics::light() {
    return S().light;
}

void Graphics::RenderFrame() {
    auto& s = S();
    Camera* camera = Camera::main();
    RenderBackend& backend = *s.backend;
    const glm::vec4 clear = camera ? camera->backgroundColor : glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    backend.BeginFrame(Screen::width(), Screen::height(), clear);
    RenderContext ctx{Screen::width(), Screen::height(), backend, camera, backend.usesOpenGl()};
    // A pass may add or remove passes: walk a snapshot of the ids.
    auto& ids = s.passIds;
    ids.clear();
    for (const auto& p : s.passes) ids.push_back(p.id);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const auto id = ids[i];
        // Looked up again each time, because an earlier pass may have moved or erased entries; a
        // removed pass is skipped, and an added one waits for the next frame.
        auto it =
            std::find_if(s.passes.begin(), s.passes.end(), [id](const PassEntry& p) { return p.id == id; });
        if (it == s.passes.end()) continue;
        const auto run = it->run;
        try {
            (*run)(ctx);
        } catch (...) {
            // The pass may have changed the list before it threw, so the old iterator cannot be
            // used for the name.
            it = std::find_if(s.passes.begin(), s.passes.end(),
                              [id](const PassEntry& p) { return p.id == id; });
            Log::Unhandled(fmt::format("render pass '{}'", it != s.passes.end() ? it->name : "(removed)"),
                           std::current_exception());
        }
    }
    backend.EndFrame();
    // The three go together, since queued offsets point into the stores. What a pass queues after
    // the scene pass has run is dropped here undrawn.
    s.queue.clear();
    s.matrices.clear();
    s.colors.clear();
}

bool Graphics::Screenshot(const std::filesystem::path& file) {
    // Set by ReadPixels: the GL backend gives the size of the whole drawable surface, which may be
    // larger than the game area.
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    if (!backend().ReadPixels(w, h, rgba)) {
        Log::Error("Screenshot: the {} renderer has no pixels to write", backend().name());
        return false;
    }
    // A window has no translucency; the file should not either.
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    if (!WritePng(file, w, h, rgba.data())) {
        Log::Error("Screenshot: could not write {}", file.string());
        return false;
    }
    Log::Info("Screenshot written to {} ({}x{})", file.string(), w, h);
    return true;
}

}  // namespace Engine
