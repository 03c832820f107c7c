/*
 * Fits each canvas's root rectangle to the screen, lists active canvases in drawing order and
 * combines CanvasGroup settings up the hierarchy. Canvases join a shared list when enabled and
 * leave it when disabled. Refresh converts screen pixels to canvas units through the scaler's
 * factor, and marks the subtree for layout only when the result changed.
 */
#include "engine/UI/Canvas.h"

#include "engine/Core/Scene.h"
#include "engine/Core/SceneObject.h"
#include "engine/UI/Layout.h"
#include "engine/UI/UISystem.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

std::vector<Handle<Canvas>>& Live() {
    static std::vector<Handle<Canvas>> live;
    return live;
}
std::uint64_t nextOrder = 0;

}  // namespace

void Canvas::Awake() {
    auto* rect = sceneObject().GetComponent<RectTransform>();
    if (!rect) rect = sceneObject().AddComponent<RectTransform>();
    // With both anchors at the same point, _sizeDelta is the rectangle's full size, so Refresh
    // only has to write that one field.
    rect->_anchorMin = rect->_anchorMax = glm::vec2(0.0f);
    rect->_pivot = glm::vec2(0.0f);
    rect->_anchoredPosition = glm::vec2(0.0f);
    sceneObject().SetLayer(Scene::UILayer);
    _order = ++nextOrder;
    MarkDirty();
    Refresh();
}

void Canvas::OnEnable() {
    UISystem::EnsureHooked();
    Live().emplace_back(this);
    MarkDirty();
    Refresh();
}

void Canvas::OnDisable() {
    // Drops this canvas and, in the same pass, handles whose canvas no longer exists.
    std::erase_if(Live(), [this](const Handle<Canvas>& h) { return !h || h.Get() == this; });
}

RectTransform& Canvas::rectTransform() {
    return *sceneObject().GetComponent<RectTransform>();
}

float Canvas::scaleFactor() const {
    const auto* scaler = sceneObject().GetComponent<CanvasScaler>();
    const float f = scaler ? scaler->ComputeScaleFactor(ScreenSize(), ScreenDpi()) : 1.0f;
    // A zero, tiny, negative or non-finite factor becomes 1, because size() and Refresh divide by
    // it.
    return (std::isfinite(f) && f > 1e-4f) ? f : 1.0f;
}

glm::vec2 Canvas::size() const {
    return ScreenSize() / scaleFactor();
}

void Canvas::Refresh() {
    auto* rect = sceneObject().GetComponent<RectTransform>();
    if (!rect) return;
    const float scale = scaleFactor();
    const glm::vec2 s = ScreenSize() / scale;
    // Both values are compared because the size alone can hide a change: 800x600 at scale 1 and
    // 1600x1200 at scale 2 both give 800x600 units. The initial -1 values let the first call
    // through.
    if (s == _lastSize && scale == _lastScale) return;
    _lastSize = s;
    _lastScale = scale;
    rect->_sizeDelta = s;
    MarkDirty();
    // Everything under the canvas may depend on its size.
    LayoutRebuilder::MarkSubtreeForRebuild(*rect);
}

glm::vec2 Canvas::ScreenSize() {
    return UISystem::ScreenSize();
}
float Canvas::ScreenDpi() {
    return UISystem::ScreenDpi();
}

const std::vector<Canvas*>& Canvas::ActiveCanvases() {
    static std::vector<Canvas*> out;  // kept: asked several times a frame
    out.clear();
    for (const auto& h : Live()) {
        if (h && h->isActiveAndEnabled()) out.push_back(h.Get());
    }
    // Creation order breaks ties, so a plain sort is stable here (and needs no buffer).
    std::sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->_order < b->_order;
    });
    return out;
}

float CanvasScaler::ComputeScaleFactor(glm::vec2 screen, float dpi) const {
    switch (uiScaleMode) {
        case ScaleMode::ConstantPixelSize:
            return scaleFactor;
        case ScaleMode::ConstantPhysicalSize: {
            const float d = dpi > 0.0f ? dpi : fallbackScreenDpi;
            return d / (defaultSpriteDpi > 0.0f ? defaultSpriteDpi : 96.0f);
        }
        case ScaleMode::ScaleWithScreenSize: {
            if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screen.x <= 0.0f ||
                screen.y <= 0.0f)
                return 1.0f;
            // Blending in log space lets doubling and halving cancel out: with an 800x600
            // reference, a 1600x300 screen gives lw = 1 and lh = -1, so a match of 0.5 yields a
            // factor of 1, where averaging 2 and 0.5 would give 1.25.
            const float lw = std::log2(screen.x / referenceResolution.x);
            const float lh = std::log2(screen.y / referenceResolution.y);
            float e;
            switch (screenMatchMode) {
                case ScreenMatchMode::MatchWidthOrHeight: {
                    const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
                    e = lw + (lh - lw) * m;
                    break;
                }
                case ScreenMatchMode::Expand:
                    // The smaller ratio keeps the canvas at least as large as the reference on
                    // both axes; Shrink takes the larger ratio, so it is never larger.
                    e = std::min(lw, lh);
                    break;
                case ScreenMatchMode::Shrink:
                    e = std::max(lw, lh);
                    break;
                default:
                    e = (lw + lh) * 0.5f;
                    break;
            }
            return std::pow(2.0f, e);
        }
    }
    return 1.0f;
}

void CanvasGroup::SetAlpha(float a) {
    a = std::clamp(a, 0.0f, 1.0f);
    // Compared after clamping, so setting 1.5 on a group already at 1 marks nothing dirty.
    if (a == _alpha) return;
    _alpha = a;
    UISystem::MarkDirty(sceneObject());
}
void CanvasGroup::OnEnable() {
    UISystem::MarkDirty(sceneObject());
}
void CanvasGroup::OnDisable() {
    UISystem::MarkDirty(sceneObject());
}

float CanvasGroup::AlphaFor(const SceneObject& object) {
    // Enabled groups multiply: 0.5 inside 0.5 gives 0.25, and no groups gives 1.
    float a = 1.0f;
    for (const SceneObject* o = &object; o; o = o->parent()) {
        o->ForEachComponent<CanvasGroup>([&a](CanvasGroup& g) {
            if (g.enabled()) a *= g.alpha();
        });
    }
    return a;
}

bool CanvasGroup::InteractableFor(const SceneObject& object) {
    for (const SceneObject* o = &object; o; o = o->parent()) {
        // One object may hold several groups, and a single enabled one that is not interactable is
        // enough; a group lower down cannot undo it.
        bool blocked = false;
        o->ForEachComponent<CanvasGroup>(
            [&blocked](CanvasGroup& g) { blocked |= g.enabled() && !g.interactable; });
        if (blocked) return false;
    }
    return true;
}

bool CanvasGroup::BlocksRaycastsFor(const SceneObject& object) {
    for (const SceneObject* o = &object; o; o = o->parent()) {
        bool passes = false;
        o->ForEachComponent<CanvasGroup>(
            [&passes](CanvasGroup& g) { passes |= g.enabled() && !g.blocksRaycasts; });
        if (passes) return false;
    }
    return true;
}

}  // namespace Engine
