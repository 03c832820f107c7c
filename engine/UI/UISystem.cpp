/*
 * Builds the UI's geometry in layers: graphics give quads, each canvas keeps a list made of them,
 * and the frame's list joins the canvas lists and the immediate-mode labels. The frame system runs
 * PreUpdate for layout and input; later the render pass calls BuildDrawList, which rebuilds only
 * dirty canvases, and passes the result to UIGl. Within a canvas, Visit walks the object tree and
 * sets the matrix, alpha and clips on a ListSink, which places, cuts and batches the quads. All
 * steps share the single State returned by S(), and the sinks share one clip stack.
 */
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

#include <algorithm>
#include <memory>

namespace Engine {
namespace {

// Lives for the whole process. A reset drops only the pass and the renderer, so the list and its
// revision carry on and a new UIGl, starting from revision 0, uploads them afresh.
struct State {
    RenderPipeline::PassHandle pass;
    UISystem::DrawList list;
    std::vector<std::uint64_t> listCanvases;  // the canvases `list` was put together from, in order
    bool listHasLabels = false;
    std::vector<Canvas*> frameCanvases;  // this build's canvases; cleared before it returns
    // The canvas's scale while BuildCanvas walks it, and 1 at other times.
    float pixelScale = 1.0f;
    UISystem::Rebuilds rebuilds;
    std::unique_ptr<UIGl> gl;
};

State& S() {
    static State s;
    return s;
}

// The screen region a mask lets through: a convex quad (the bounds of the mask's graphic, placed), and
// the same as a box when nothing turns it.
struct Clip {
    // In order around the quad, so that neighbours in the array share an edge; ClipTo relies on
    // this.
    glm::vec2 corners[4];
    bool axisAligned = true;
    bool empty = false;  // no area: nothing gets through (turned, its edges would cut nothing)
    glm::vec2 min{0.0f}, max{0.0f};
};

// Texture coordinates and colour are interpolated along with the position, so a cut quad shows the
// same picture as the uncut one, only less of it.
UIVertex Lerp(const UIVertex& a, const UIVertex& b, float t) {
    return {a.position + (b.position - a.position) * t, a.uv + (b.uv - a.uv) * t,
            a.color + (b.color - a.color) * t};
}

// At most 4 corners plus one per clipping edge: four edges per mask, masks nested up to nine deep (past
// that, cut corners are dropped: a wrong shape, never an overrun).
constexpr int MaxPolygon = 40;
struct Polygon {
    UIVertex v[MaxPolygon];
    int n = 0;
};

// Keeps the part of `in` on the inside of one edge (Sutherland-Hodgman). `distance` is positive inside;
// `snap` puts a cut vertex exactly on an axis-aligned edge, so that the cut meets the mask's own edge
// pixel for pixel.
template <typename Distance, typename Snap>
void ClipEdge(const Polygon& in, Polygon& out, Distance distance, Snap snap) {
    out.n = 0;
    if (in.n == 0) return;
    // Starting from the last vertex makes the closing edge of the polygon the first one tested.
    // `prev` points into `in`, so `in` and `out` must be different polygons.
    const UIVertex* prev = &in.v[in.n - 1];
    float dPrev = distance(prev->position);
    for (int i = 0; i < in.n; ++i) {
        const UIVertex& cur = in.v[i];
        const float dCur = distance(cur.position);
        if ((dCur >= 0.0f) != (dPrev >= 0.0f) && out.n < MaxPolygon) {
            // The two distances differ in sign, so the divisor is not zero: from 3 inside to 1
            // outside, t = 3 / (3 + 1) = 0.75 of the way.
            UIVertex cut = Lerp(*prev, cur, dPrev / (dPrev - dCur));
            snap(cut.position);
            out.v[out.n++] = cut;
        }
        // A vertex exactly on the edge has distance 0 and is kept.
        if (dCur >= 0.0f && out.n < MaxPolygon) out.v[out.n++] = cur;
        prev = &cur;
        dPrev = dCur;
    }
}

// The result ends up in `poly`; `scratch` is overwritten.
void ClipTo(const Clip& clip, Polygon& poly, Polygon& scratch) {
    if (clip.axisAligned) {
        const float lo[2] = {clip.min.x, clip.min.y}, hi[2] = {clip.max.x, clip.max.y};
        // Each axis cuts at its low edge into `scratch` and at its high edge back into `poly`, so
        // no copy is needed.
        for (int axis = 0; axis < 2; ++axis) {
            ClipEdge(
                poly, scratch, [&](glm::vec2 p) { return p[axis] - lo[axis]; },
                [&](glm::vec2& p) { p[axis] = lo[axis]; });
            ClipEdge(
                scratch, poly, [&](glm::vec2 p) { return hi[axis] - p[axis]; },
                [&](glm::vec2& p) { p[axis] = hi[axis]; });
        }
        return;
    }
    const glm::vec2* c = clip.corners;
    const glm::vec2 d1 = c[1] - c[0], d2 = c[2] - c[0];
    // The corners may run either way round, for instance after a mirroring scale; the sign makes
    // the inside positive in both cases. For (0,0), (0,1), (1,1) the cross product is 0 * 1 - 1 *
    // 1 = -1, so the distances are negated.
    const float winding = (d1.x * d2.y - d1.y * d2.x) >= 0.0f ? 1.0f : -1.0f;
    for (int e = 0; e < 4; ++e) {
        const glm::vec2 a = c[e], edge = c[(e + 1) % 4] - a;
        ClipEdge(
            poly, scratch,
            [&](glm::vec2 p) { return winding * (edge.x * (p.y - a.y) - edge.y * (p.x - a.x)); },
            [](glm::vec2&) {});
        poly = scratch;
    }
}

// One stack for every sink, and a sink's constructor clears it: two sinks must not be in use at
// the same time.
std::vector<Clip>& Clips() {
    static std::vector<Clip> clips;  // kept: a warm frame allocates nothing
    return clips;
}

// Writes quads into a draw list. The caller sets `matrix` and `alpha` before it emits or pushes a
// clip, and pairs each PushClip with a PopClip.
class ListSink final : public QuadSink {
public:
    ListSink(UISystem::DrawList& list, std::vector<Clip>& clips) : _list(list), _clips(clips) {
        _clips.clear();
    }
    glm::mat4 matrix{1.0f};
    float alpha = 1.0f;

    void Emit(const std::vector<UIQuad>& quads) {
        for (const auto& q : quads) Quad(*q.page, q.corners);
    }

    // Clips what follows to the bounds of `shape` (a mask's quads in its own space) until PopClip.
    void PushClip(const std::vector<UIQuad>& shape) {
        // A mask without quads keeps a box of no size, which counts as empty below and hides
        // everything under it.
        glm::vec2 lo(0.0f), hi(0.0f);
        if (!shape.empty()) {
            lo = hi = shape.front().corners[0].position;
            for (const auto& q : shape) {
                for (const auto& v : q.corners) {
                    lo = glm::min(lo, v.position);
                    hi = glm::max(hi, v.position);
                }
            }
        }
        Clip clip;
        const glm::vec2 local[4] = {{lo.x, lo.y}, {lo.x, hi.y}, {hi.x, hi.y}, {hi.x, lo.y}};
        for (int i = 0; i < 4; ++i) clip.corners[i] = Place(local[i]);
        const glm::vec2 side1 = clip.corners[1] - clip.corners[0], side2 = clip.corners[3] - clip.corners[0];
        // The cross product of two neighbouring sides is the signed area, so it is zero when
        // either side has collapsed.
        clip.empty = side1.x * side2.y - side1.y * side2.x == 0.0f;  // no shape, or scaled to nothing
        // A quarter turn also fails this test and goes through the general edge clipping.
        clip.axisAligned = matrix[0][1] == 0.0f && matrix[1][0] == 0.0f;
        // Taken over all four corners because a negative scale swaps low and high.
        clip.min =
            glm::min(glm::min(clip.corners[0], clip.corners[1]), glm::min(clip.corners[2], clip.corners[3]));
        clip.max =
            glm::max(glm::max(clip.corners[0], clip.corners[1]), glm::max(clip.corners[2], clip.corners[3]));
        _clips.push_back(clip);
    }
    void PopClip() { _clips.pop_back(); }

    void Quad(const AtlasPage& page, const UIVertex (&c)[4]) override {
        UIVertex placed[4];
        for (int i = 0; i < 4; ++i) {
            placed[i] = c[i];
            placed[i].position = Place(c[i].position);
            // Only alpha is scaled; the colour channels stay straight until the vertex shader
            // multiplies them.
            placed[i].color.a *= alpha;
        }
        if (_clips.empty()) {
            Append(page, placed, 4);
            return;
        }
        Polygon poly, scratch;
        std::copy(placed, placed + 4, poly.v);
        poly.n = 4;
        // Empty clips are looked for first, so no cutting is done for a quad that cannot show.
        for (const auto& clip : _clips) {
            if (clip.empty) return;
        }
        // Nested masks intersect: each clip cuts what the one before it left, and fewer than three
        // vertices enclose nothing.
        for (const auto& clip : _clips) {
            ClipTo(clip, poly, scratch);
            if (poly.n < 3) return;
        }
        Append(page, poly.v, poly.n);
    }

private:
    // The UI lies in the screen's plane: x, y and the translation of the matrix are all it needs.
    glm::vec2 Place(glm::vec2 p) const {
        const glm::vec2 ax(matrix[0]), ay(matrix[1]), t(matrix[3]);
        return ax * p.x + ay * p.y + t;
    }

    // A convex polygon as a fan of triangles: for a quad, the two it always had.
    void Append(const AtlasPage& page, const UIVertex* v, int n) {
        auto& batches = _list.batches;
        // Only the last batch can be extended. Joining an earlier one of the same page would save
        // a draw call but change which quad covers which.
        if (batches.empty() || batches.back().page != &page)
            batches.push_back({&page, static_cast<std::uint32_t>(_list.indices.size()), 0});
        const auto base = static_cast<std::uint32_t>(_list.vertices.size());
        _list.vertices.insert(_list.vertices.end(), v, v + n);
        const auto first = _list.indices.size();
        // `n` must be at least 3. A quad cut to 6 vertices gives 4 triangles and 12 indices, all
        // sharing the first vertex.
        const auto triangles = static_cast<std::size_t>(n - 2);
        _list.indices.resize(first + triangles * 3);
        std::uint32_t* idx = _list.indices.data() + first;
        for (std::uint32_t i = 1; i + 1 < static_cast<std::uint32_t>(n); ++i) {
            *idx++ = base;
            *idx++ = base + i;
            *idx++ = base + i + 1;
        }
        batches.back().indexCount += static_cast<std::uint32_t>(triangles * 3);
    }

    UISystem::DrawList& _list;
    std::vector<Clip>& _clips;
};

// Rectangles are worked out top-down from the parent's (`parentRect` null at the canvas's root).
void Visit(SceneObject& o, const glm::mat4& parentMatrix, const Rect* parentRect, float alpha,
           ListSink& sink) {
    // An object that is inactive, about to be destroyed or without a RectTransform takes its whole
    // subtree out of the drawing.
    if (!o.activeSelf() || o.IsDestroyPending()) return;
    auto* rectTransform = o.GetComponent<RectTransform>();
    if (!rectTransform) return;
    // Groups multiply down the tree: 0.5 inside 0.5 draws at 0.25. `alpha` is this call's own
    // copy, so siblings are not affected.
    o.ForEachComponent<CanvasGroup>([&alpha](CanvasGroup& g) {
        if (g.enabled()) alpha *= g.alpha();
    });
    glm::mat4 m;
    Rect rect;
    // The canvas's root uses the given matrix alone; its own position, rotation and scale are left
    // out.
    if (!parentRect) {
        m = parentMatrix;
        rect = rectTransform->rect();
    } else {
        rect = rectTransform->RectIn(parentRect->size());
        // Translation to the pivot, then rotation, then scale: points are scaled and turned about
        // the pivot before they are moved into the parent's space.
        m = glm::translate(parentMatrix, glm::vec3(rectTransform->LocalPivotPositionIn(*parentRect), 0.0f));
        m *= glm::mat4_cast(o.transform().localRotation());
        m = glm::scale(m, o.transform().localScale());
    }
    // PushClip places the mask's corners with this matrix, so it has to be set first.
    sink.matrix = m;
    auto* mask = o.GetComponent<Mask>();
    // A mask clips only while both it and its graphic are enabled; otherwise the children are
    // drawn uncut.
    Graphic* maskGraphic = (mask && mask->enabled()) ? mask->graphic() : nullptr;
    if (maskGraphic && !maskGraphic->enabled()) maskGraphic = nullptr;
    if (maskGraphic) sink.PushClip(maskGraphic->Quads(rect));
    // At alpha 0 the whole subtree is skipped, but the clip pushed above is still popped below.
    if (alpha > 0.0f) {
        o.ForEachComponent<Graphic>([&](Graphic& g) {
            if (!g.enabled()) return;
            if (&g == maskGraphic && !mask->showMaskGraphic()) return;
            sink.matrix = m;
            // The sink still holds the alpha of whatever was drawn before this object.
            sink.alpha = alpha;
            sink.Emit(g.Quads(rect));
        });
        // Children follow the object's own graphics and so cover them.
        for (std::size_t i = 0; i < o.childCount(); ++i) Visit(o.child(i), m, &rect, alpha, sink);
    }
    if (maskGraphic) sink.PopClip();
}

}  // namespace

// May be called repeatedly: the frame system is made on the first call, and later calls only set
// the same listener and ensure it again.
void UISystem::EnsureHooked() {
    Transform::SetListener([](SceneObject& o) { UISystem::MarkDirty(o); });
    static FrameSystem system({.name = "UI",
                               .phase = FramePhase::UiInput,
                               .step = [] { UISystem::PreUpdate(); },
                               .reset =
                                   [] {
                                       auto& st = S();
                                       st.pass.Reset();
                                       // Destroying the renderer reads the atlas images back, so
                                       // the GL context must still be current here.
                                       st.gl.reset();
                                       EventSystem::Reset();
                                   },
                               .joined = Attach});
    system.Ensure();
}

void UISystem::Attach(Runtime& /*runtime*/) {
    auto& s = S();
    // Made now, not at the first draw: its shaders compile beside the renderer's, before any drawing.
    if (!s.gl && Graphics::backend().usesOpenGl()) s.gl = std::make_unique<UIGl>();

    s.pass = RenderPipeline::AddPass(RenderPipeline::UiOrder, "UI", [](const RenderContext& ctx) {
        // Built even when OpenGL is not in use, so lastDrawList and the counts stay up to date.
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

// The order matters: canvases take the screen's size first, layouts are worked out within them,
// and input is then handled against the resulting rectangles.
void UISystem::PreUpdate() {
    for (auto* canvas : Canvas::ActiveCanvases()) canvas->Refresh();
    LayoutRebuilder::RebuildPending();
    EventSystem::ProcessInput();
}

void UISystem::BuildCanvas(Canvas& canvas) {
    auto& s = S();
    canvas._dirty = false;  // cleared first: a change made while building is drawn next frame
    canvas._drawn.Clear();
    ListSink sink(canvas._drawn, Clips());
    const float scale = canvas.scaleFactor();
    // Set before the walk, since graphics may read it through CurrentPixelScale while making their
    // quads.
    s.pixelScale = scale;
    // Takes canvas units to pixels: at scale 2 the point (100, 50) lands on (200, 100).
    const glm::mat4 root = glm::scale(glm::mat4(1.0f), glm::vec3(scale, scale, 1.0f));
    Visit(canvas.sceneObject(), root, nullptr, 1.0f, sink);
    s.pixelScale = 1.0f;
    ++s.rebuilds.canvases;
}

const UISystem::DrawList& UISystem::BuildDrawList() {
    auto& s = S();
    const auto& active = Canvas::ActiveCanvases();
    s.frameCanvases.assign(active.begin(), active.end());
    // Done again although PreUpdate did it, because Update runs in between and may have changed
    // canvases or layouts.
    for (auto* canvas : s.frameCanvases) canvas->Refresh();
    LayoutRebuilder::RebuildPending();
    // If the counts differ, `changed` is already true and the loop's `||` never reads
    // listCanvases, which could be shorter than the index.
    bool changed = s.frameCanvases.size() != s.listCanvases.size();
    for (std::size_t i = 0; i < s.frameCanvases.size(); ++i) {
        Canvas& canvas = *s.frameCanvases[i];
        changed = changed || s.listCanvases[i] != canvas._order;
        if (!canvas._dirty) continue;
        BuildCanvas(canvas);
        changed = true;
    }
    ImmediateGui::RunClients();
    const bool labels = ImmediateGui::queuedCount() > 0;
    // Labels are not retained, so a frame that has any rebuilds the list. The frame after the last
    // label rebuilds it once more to remove them.
    if (changed || labels || s.listHasLabels) {
        s.list.Clear();
        s.listCanvases.clear();
        for (auto* canvas : s.frameCanvases) {
            s.list.Append(canvas->_drawn);
            s.listCanvases.push_back(canvas->_order);
        }
        // Matrix and alpha keep their defaults, so label quads are taken as screen pixels. Coming
        // last, they lie over the canvases.
        ListSink sink(s.list, Clips());
        ImmediateGui::Emit(sink, ScreenSize().y);
        s.listHasLabels = labels;
        // Clear leaves the revision alone; raising it is what makes UIGl upload the new contents.
        ++s.list.revision;
        ++s.rebuilds.lists;
    }
    s.frameCanvases.clear();
    return s.list;
}

const UISystem::DrawList& UISystem::lastDrawList() {
    return S().list;
}

int UISystem::DrawCallCount() {
    return static_cast<int>(S().list.batches.size());
}

void UISystem::MarkDirty(const SceneObject& object) {
    // Canvases may nest: every one above draws the object.
    for (const SceneObject* o = &object; o; o = o->parent()) {
        if (auto* canvas = o->GetComponent<Canvas>()) canvas->MarkDirty();
    }
}

UISystem::Rebuilds UISystem::rebuilds() {
    return S().rebuilds;
}

void UISystem::CountGraphicBuild() {
    ++S().rebuilds.graphics;
}

// `other` must be a different list, since its vectors are read while this one's grow. Indices are
// shifted by the vertices already here: with 8 present, index 2 becomes 10.
void UISystem::DrawList::Append(const DrawList& other) {
    const auto base = static_cast<std::uint32_t>(vertices.size());
    const auto firstIndex = static_cast<std::uint32_t>(indices.size());
    vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
    for (const auto i : other.indices) indices.push_back(base + i);
    for (const auto& b : other.batches) {
        // Batches merge only when their index ranges touch: one covering 0 to 5 can take in one
        // that starts at 6.
        if (!batches.empty() && batches.back().page == b.page &&
            batches.back().firstIndex + batches.back().indexCount == firstIndex + b.firstIndex) {
            batches.back().indexCount += b.indexCount;
        } else {
            batches.push_back({b.page, firstIndex + b.firstIndex, b.indexCount});
        }
    }
}

}  // namespace Engine
