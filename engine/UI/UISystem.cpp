#include "engine/UI/UISystem.h"

#include "engine/Core/FrameSystem.h"

#include "engine/Core/Log.h"
#include "engine/Core/Runtime.h"
#include "engine/Core/SceneObject.h"
#include "engine/Platform/Input.h"
#include "engine/Platform/Screen.h"
#include "engine/Render/Graphics.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/EventSystem.h"
#include "engine/UI/ImmediateGui.h"
#include "engine/UI/Layout.h"
#include "engine/UI/UIGl.h"

#include <glm/gtc/matrix_transform.hpp>

#include <memory>

namespace Engine {
namespace {

struct State {
    RenderPipeline::PassHandle pass;
    UISystem::DrawList list;
    float pixelScale = 1.0f;
    std::unique_ptr<UIGl> gl;
};

State& S() {
    static State s;
    return s;
}

class ListSink final : public QuadSink {
public:
    ListSink(UISystem::DrawList& list) : _list(list) {}
    glm::mat4 matrix{1.0f};
    UISystem::Batch::Mode mode = UISystem::Batch::Mode::Draw;
    int stencil = 0;

    void Quad(const AtlasPage& page, const UIVertex (&c)[4]) override {
        auto& batches = _list.batches;
        if (batches.empty() || batches.back().page != &page || batches.back().mode != mode ||
            batches.back().stencil != stencil) {
            batches.push_back({&page, static_cast<std::uint32_t>(_list.indices.size()), 0, mode, stencil});
        }
        const auto base = static_cast<std::uint32_t>(_list.vertices.size());
        // The UI lies in the screen's plane: x, y and the translation of the matrix are all it needs.
        const glm::vec2 ax(matrix[0]), ay(matrix[1]), t(matrix[3]);
        _list.vertices.resize(base + 4);
        UIVertex* out = _list.vertices.data() + base;
        for (int i = 0; i < 4; ++i) {
            out[i] = c[i];
            out[i].position = ax * c[i].position.x + ay * c[i].position.y + t;
        }
        const auto first = _list.indices.size();
        _list.indices.resize(first + 6);
        std::uint32_t* idx = _list.indices.data() + first;
        idx[0] = base;
        idx[1] = base + 1;
        idx[2] = base + 2;
        idx[3] = base;
        idx[4] = base + 2;
        idx[5] = base + 3;
        batches.back().indexCount += 6;
    }

private:
    UISystem::DrawList& _list;
};

void Visit(SceneObject& o, const glm::mat4& parentMatrix, float alpha, int depth, ListSink& sink,
           bool isRoot) {
    if (!o.activeSelf() || o.IsDestroyPending()) return;
    auto* rect = o.GetComponent<RectTransform>();
    if (!rect) return;
    o.ForEachComponent<CanvasGroup>([&alpha](CanvasGroup& g) {
        if (g.enabled()) alpha *= g.alpha();
    });
    glm::mat4 m;
    if (isRoot) {
        m = parentMatrix;
    } else {
        m = glm::translate(parentMatrix, glm::vec3(rect->localPivotPosition(), 0.0f));
        m *= glm::mat4_cast(o.transform().localRotation());
        m = glm::scale(m, o.transform().localScale());
    }
    const glm::vec4 tint(1.0f, 1.0f, 1.0f, alpha);
    sink.matrix = m;
    auto* mask = o.GetComponent<Mask>();
    Graphic* maskGraphic = (mask && mask->enabled()) ? mask->graphic() : nullptr;
    if (maskGraphic && !maskGraphic->enabled()) maskGraphic = nullptr;
    int childDepth = depth;
    if (maskGraphic) {
        sink.mode = UISystem::Batch::Mode::MaskIn;
        sink.stencil = depth;
        maskGraphic->Populate(sink, glm::vec4(1.0f));
        childDepth = depth + 1;
        sink.mode = UISystem::Batch::Mode::Draw;
        sink.stencil = childDepth;
    }
    if (alpha > 0.0f) {
        o.ForEachComponent<Graphic>([&](Graphic& g) {
            if (!g.enabled()) return;
            if (&g == maskGraphic && !mask->showMaskGraphic) return;
            sink.matrix = m;
            sink.mode = UISystem::Batch::Mode::Draw;
            sink.stencil = childDepth;
            g.Populate(sink, tint);
        });
        for (std::size_t i = 0; i < o.childCount(); ++i) Visit(o.child(i), m, alpha, childDepth, sink, false);
    }
    if (maskGraphic) {
        sink.matrix = m;
        sink.mode = UISystem::Batch::Mode::MaskOut;
        sink.stencil = childDepth;
        maskGraphic->Populate(sink, glm::vec4(1.0f));
        sink.mode = UISystem::Batch::Mode::Draw;
        sink.stencil = depth;
    }
}

}  // namespace

void UISystem::EnsureHooked() {
    static FrameSystem system({.name = "UI",
                               .phase = FramePhase::UiInput,
                               .step = [] { UISystem::PreUpdate(); },
                               .reset =
                                   [] {
                                       auto& st = S();
                                       st.pass.Reset();
                                       st.gl.reset();
                                       EventSystem::Reset();
                                   },
                               .joined = Attach});
    system.Ensure();
}

void UISystem::Attach(Runtime& /*runtime*/) {
    auto& s = S();
    s.pass = RenderPipeline::AddPass(RenderPipeline::UiOrder, "UI", [](const RenderContext& ctx) {
        const auto& list = UISystem::BuildDrawList();
        if (!ctx.usesOpenGl) return;
        auto& state = S();
        if (!state.gl) state.gl = std::make_unique<UIGl>();
        state.gl->Draw(list, ctx.width, ctx.height);
    });
    Input::SetPointerOverUiTest([](int pointerId) { return EventSystem::IsPointerOverUI(pointerId); });
}

glm::vec2 UISystem::ScreenSize() {
    return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}
float UISystem::ScreenDpi() {
    return Screen::dpi();
}
float UISystem::CurrentPixelScale() {
    return S().pixelScale;
}

void UISystem::PreUpdate() {
    for (auto* canvas : Canvas::ActiveCanvases()) canvas->Refresh();
    LayoutRebuilder::RebuildPending();
    EventSystem::ProcessInput();
}

const UISystem::DrawList& UISystem::BuildDrawList() {
    auto& s = S();
    s.list.Clear();
    for (auto* canvas : Canvas::ActiveCanvases()) canvas->Refresh();
    LayoutRebuilder::RebuildPending();
    ListSink sink(s.list);
    for (auto* canvas : Canvas::ActiveCanvases()) {
        const float scale = canvas->scaleFactor();
        s.pixelScale = scale;
        const glm::mat4 root = glm::scale(glm::mat4(1.0f), glm::vec3(scale, scale, 1.0f));
        Visit(canvas->sceneObject(), root, 1.0f, 0, sink, true);
    }
    s.pixelScale = 1.0f;
    ImmediateGui::RunClients();
    sink.matrix = glm::mat4(1.0f);
    sink.mode = Batch::Mode::Draw;
    sink.stencil = 0;
    ImmediateGui::Emit(sink, ScreenSize().y);
    return s.list;
}

const UISystem::DrawList& UISystem::lastDrawList() {
    return S().list;
}

int UISystem::DrawCallCount() {
    return static_cast<int>(S().list.batches.size());
}

}  // namespace Engine
