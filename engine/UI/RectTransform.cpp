/*
 * Works out a rectangle's size, place and matrix from its fields and its ancestors, caching
 * nothing: size() asks rect(), which asks the parent's size(), so a query walks up to the topmost
 * rectangle. LocalToWorld() climbs the same way, and ScreenToLocal() inverts its result for
 * SetPosition() and hit tests. The setters for anchors, pivot, position and size delta return
 * early on an equal value, so setting it again marks nothing; Changed() marks both the layout and
 * the canvas.
 */
#include "engine/UI/RectTransform.h"

#include "engine/Core/Scene.h"
#include "engine/Core/SceneObject.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/Layout.h"
#include "engine/UI/UISystem.h"

#include <glm/gtc/matrix_transform.hpp>

namespace Engine {

void RectTransform::SetAnchorMin(glm::vec2 v) {
    if (_anchorMin == v) return;
    _anchorMin = v;
    Changed();
}
void RectTransform::SetAnchorMax(glm::vec2 v) {
    if (_anchorMax == v) return;
    _anchorMax = v;
    Changed();
}
void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max) {
    if (_anchorMin == min && _anchorMax == max) return;
    _anchorMin = min;
    _anchorMax = max;
    Changed();
}
void RectTransform::SetPivot(glm::vec2 v) {
    if (_pivot == v) return;
    _pivot = v;
    Changed();
}
void RectTransform::SetAnchoredPosition(glm::vec2 v) {
    if (_anchoredPosition == v) return;
    _anchoredPosition = v;
    // A move alters no size, so only the canvas is marked and no layout rebuild is asked for.
    UISystem::MarkDirty(sceneObject());
}
void RectTransform::SetSizeDelta(glm::vec2 v) {
    if (_sizeDelta == v) return;
    _sizeDelta = v;
    Changed();
}

glm::vec2 RectTransform::offsetMin() const {
    // The size delta spreads out from the pivot: at position 10, delta 100 and pivot 0.5 the two
    // offsets are -40 and 60.
    return _anchoredPosition - _sizeDelta * _pivot;
}
glm::vec2 RectTransform::offsetMax() const {
    return _anchoredPosition + _sizeDelta * (glm::vec2(1.0f) - _pivot);
}

void RectTransform::SetOffsetMin(glm::vec2 v) {
    // Moves the lower left corner and leaves the upper right one. With pivot 0.5, position 0 and
    // delta 100, setting 0 moves it by 50: the delta becomes 50 and the position 25, so
    // offsetMax() is still 50.
    const glm::vec2 offset = v - offsetMin();
    _sizeDelta -= offset;
    _anchoredPosition += offset * (glm::vec2(1.0f) - _pivot);
    Changed();
}
void RectTransform::SetOffsetMax(glm::vec2 v) {
    const glm::vec2 offset = v - offsetMax();
    _sizeDelta += offset;
    // The opposite corner stays, so the pivot moves by its own fraction of the change: at pivot 0
    // the position is untouched.
    _anchoredPosition += offset * _pivot;
    Changed();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int i = static_cast<int>(axis);
    const glm::vec2 parent = ParentSize();
    glm::vec2 delta = _sizeDelta;
    // Solves size = parent * span + delta: for 150 in a parent of 400 with anchors 0.25 and 0.75,
    // the delta is 150 - 200 = -50.
    delta[i] = size - parent[i] * (_anchorMax[i] - _anchorMin[i]);
    SetSizeDelta(delta);
}

void RectTransform::Stretch(float inset) {
    SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    SetAnchoredPosition(glm::vec2(0.0f));
    SetSizeDelta(glm::vec2(-2.0f * inset));
}

float RectTransform::localRotationZ() const {
    return glm::degrees(glm::eulerAngles(transform().localRotation()).z);
}
void RectTransform::SetLocalRotationZ(float degrees) {
    transform().SetLocalEulerAngles({0.0f, 0.0f, degrees});
}

RectTransform* RectTransform::parentRect() const {
    auto* p = sceneObject().parent();
    return p ? p->GetComponent<RectTransform>() : nullptr;
}

glm::vec2 RectTransform::ParentSize() const {
    if (auto* p = parentRect()) return p->size();
    // Without a parent rectangle the anchors add nothing and the size is the size delta alone.
    return glm::vec2(0.0f);
}

Rect RectTransform::rect() const {
    return RectIn(ParentSize());
}

Rect RectTransform::RectIn(glm::vec2 parentSize) const {
    const glm::vec2 size = parentSize * (_anchorMax - _anchorMin) + _sizeDelta;
    // The origin is the pivot: a width of 180 with pivot 0.5 starts at x = -90.
    return {-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
}

glm::vec2 RectTransform::localPivotPosition() const {
    auto* parent = parentRect();
    return parent ? LocalPivotPositionIn(parent->rect()) : _anchoredPosition;
}

glm::vec2 RectTransform::LocalPivotPositionIn(const Rect& pr) const {
    // The pivot's fraction picks the point within the anchors' span: a parent from -100 to 100,
    // anchors 0 and 1 and pivot 0.25 give -50.
    const glm::vec2 anchorRef = pr.min() + pr.size() * (_anchorMin + (_anchorMax - _anchorMin) * _pivot);
    return anchorRef + _anchoredPosition;
}

glm::mat4 RectTransform::LocalToWorld() const {
    glm::mat4 parentMatrix(1.0f);
    if (auto* parent = parentRect()) {
        parentMatrix = parent->LocalToWorld();
    } else if (auto* canvas = sceneObject().GetComponent<Canvas>()) {
        // A top canvas is scale alone, so its pivot lies at screen pixel (0, 0) whatever its own
        // position fields say.
        return glm::scale(glm::mat4(1.0f), glm::vec3(canvas->scaleFactor(), canvas->scaleFactor(), 1.0f));
    }
    const glm::vec2 p = localPivotPosition();
    // Translation comes first, so rotation and scale act about the pivot.
    glm::mat4 m = glm::translate(parentMatrix, glm::vec3(p, 0.0f));
    m *= glm::mat4_cast(transform().localRotation());
    m = glm::scale(m, transform().localScale());
    return m;
}

glm::vec2 RectTransform::position() const {
    return glm::vec2(LocalToWorld() * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
}

void RectTransform::SetPosition(glm::vec2 screen) {
    auto* parent = parentRect();
    if (!parent) {
        SetAnchoredPosition(screen);
        return;
    }
    glm::vec2 local;
    if (!parent->ScreenToLocal(screen, local)) return;
    // local = anchorRef + anchoredPosition
    SetAnchoredPosition(_anchoredPosition + local - localPivotPosition());
}

void RectTransform::GetWorldCorners(glm::vec2 corners[4]) const {
    const Rect r = rect();
    const glm::mat4 m = LocalToWorld();
    const glm::vec2 local[4] = {
        {r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
    for (int i = 0; i < 4; ++i) corners[i] = glm::vec2(m * glm::vec4(local[i], 0.0f, 1.0f));
}

bool RectTransform::ScreenToLocal(glm::vec2 screen, glm::vec2& local) const {
    const glm::mat4 m = LocalToWorld();
    const float det = m[0][0] * m[1][1] - m[0][1] * m[1][0];
    // A scale of 0 in x or y has no inverse; `local` is then left unwritten.
    if (std::abs(det) < 1e-12f) return false;
    local = glm::vec2(glm::inverse(m) * glm::vec4(screen, 0.0f, 1.0f));
    return true;
}

bool RectTransform::ContainsScreenPoint(glm::vec2 screen) const {
    glm::vec2 local;
    return ScreenToLocal(screen, local) && rect().Contains(local);
}

void RectTransform::MarkLayoutDirty() {
    LayoutRebuilder::MarkLayoutForRebuild(*this);
}

void RectTransform::Changed() {
    MarkLayoutDirty();
    UISystem::MarkDirty(sceneObject());
}

void RectTransform::Awake() {
    // Scale and rotation come from the Transform: their changes must reach the canvas too.
    transform().SetWatched(true);
}
void RectTransform::OnEnable() {
    LayoutRebuilder::MarkLayoutForRebuild(*this);
    UISystem::MarkDirty(sceneObject());
}
void RectTransform::OnDisable() {
    if (auto* parent = parentRect()) LayoutRebuilder::MarkLayoutForRebuild(*parent);
    UISystem::MarkDirty(sceneObject());
}

RectTransform& CreateUIObject(std::string name, SceneObject& parent) {
    auto& o = parent.scene().CreateObject(std::move(name), &parent);
    o.SetLayer(Scene::UILayer);
    return *o.AddComponent<RectTransform>();
}

}  // namespace Engine
