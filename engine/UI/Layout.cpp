/*
 * Computes sizes and positions for trees of UI rectangles. Changes queue the topmost connected
 * layout group, and RebuildPending later rebuilds the queued roots. A rebuild handles the
 * horizontal axis completely before the vertical one: Calculate gathers sizes from the children
 * up, then Control applies them from the parents down. Groups store their totals in the first step
 * and read them in the second, so calling the second alone works on old totals. A shared flag
 * stops changes made during a rebuild from queueing another.
 */
#include "engine/UI/Layout.h"

#include "engine/Core/SceneObject.h"
#include "engine/UI/UISystem.h"

#include <algorithm>

namespace Engine {
namespace {

bool rebuildingNow = false;

// Holds handles rather than pointers, because a queued transform may be gone by the time its
// rebuild comes.
std::vector<Handle<RectTransform>>& Pending() {
    static std::vector<Handle<RectTransform>> pending;
    return pending;
}

bool Enabled(const Component* c) {
    return c && c->enabled();
}

// Picks one value among the enabled elements of an object: the highest priority wins, and on a tie
// the larger value. Negative values are skipped before priority counts. With 80 at priority 0 and
// 50 at priority 1 the result is 50, but if the second returns -1 the result is 80.
template <typename Getter>
float GetLayoutProperty(const RectTransform& rect, Getter getter, float fallback) {
    float best = fallback;
    int bestPriority = -1000000;
    for (auto* e : rect.sceneObject().GetComponents<ILayoutElement>()) {
        if (!Enabled(dynamic_cast<const Component*>(e))) continue;
        const float v = getter(*e);
        if (v < 0.0f) continue;
        const int priority = e->layoutPriority();
        if (priority > bestPriority) {
            best = v;
            bestPriority = priority;
        } else if (priority == bestPriority && v > best) {
            best = v;
        }
    }
    return best;
}

// Only an enabled LayoutGroup counts. A ContentSizeFitter is a controller too, but it sizes its
// own object and does not place children, so a change below it need not climb past it on its
// account.
bool HasController(const SceneObject& o) {
    for (auto* c : o.GetComponents<ILayoutController>()) {
        if (Enabled(dynamic_cast<const Component*>(c)) && dynamic_cast<const LayoutGroup*>(c)) return true;
    }
    return false;
}

// Children go first because a group's totals are built from their sizes. An inactive object ends
// the descent, while a disabled element is merely skipped and its children are still visited.
void Calculate(RectTransform& rect, int axis) {
    auto& o = rect.sceneObject();
    if (!o.activeInHierarchy()) return;
    for (std::size_t i = 0; i < o.childCount(); ++i) {
        if (auto* child = o.child(i).GetComponent<RectTransform>()) Calculate(*child, axis);
    }
    for (auto* e : o.GetComponents<ILayoutElement>()) {
        if (!Enabled(dynamic_cast<const Component*>(e))) continue;
        if (axis == 0)
            e->CalculateLayoutInputHorizontal();
        else
            e->CalculateLayoutInputVertical();
    }
}

// Runs from parent to child, since a group inside another must know the size it was given before
// it can divide it among its own children.
void Control(RectTransform& rect, int axis) {
    auto& o = rect.sceneObject();
    if (!o.activeInHierarchy()) return;
    const auto controllers = o.GetComponents<ILayoutController>();
    // Pass 0 runs the self controllers and pass 1 the rest, so a fitter on the same object as a
    // group sets the size before the group shares it out.
    for (int pass = 0; pass < 2; ++pass) {
        for (auto* c : controllers) {
            if (!Enabled(dynamic_cast<const Component*>(c))) continue;
            const bool self = dynamic_cast<ILayoutSelfController*>(c) != nullptr;
            if (self != (pass == 0)) continue;
            if (axis == 0)
                c->SetLayoutHorizontal();
            else
                c->SetLayoutVertical();
        }
    }
    for (std::size_t i = 0; i < o.childCount(); ++i) {
        if (auto* child = o.child(i).GetComponent<RectTransform>()) Control(*child, axis);
    }
}

// A nested call leaves the flag set, so only the outermost rebuild makes marking possible again.
void Rebuild(RectTransform& root) {
    const bool outer = !rebuildingNow;
    rebuildingNow = true;
    Calculate(root, 0);
    Control(root, 0);
    Calculate(root, 1);
    Control(root, 1);
    if (outer) rebuildingNow = false;
}

}  // namespace

// ---- LayoutElement ----

void LayoutElement::SetIgnoreLayout(bool v) {
    if (_ignore == v) return;
    _ignore = v;
    if (auto* r = sceneObject().GetComponent<RectTransform>()) LayoutRebuilder::MarkLayoutForRebuild(*r);
}
// This and the two setters below queue a rebuild even when the value is unchanged, unlike
// SetIgnoreLayout.
void LayoutElement::SetMinSize(glm::vec2 v) {
    _min = v;
    if (auto* r = sceneObject().GetComponent<RectTransform>()) LayoutRebuilder::MarkLayoutForRebuild(*r);
}
void LayoutElement::SetPreferredSize(glm::vec2 v) {
    _preferred = v;
    if (auto* r = sceneObject().GetComponent<RectTransform>()) LayoutRebuilder::MarkLayoutForRebuild(*r);
}
void LayoutElement::SetFlexibleSize(glm::vec2 v) {
    _flexible = v;
    if (auto* r = sceneObject().GetComponent<RectTransform>()) LayoutRebuilder::MarkLayoutForRebuild(*r);
}
// Both the sizes and ignoreLayout count only while the component is enabled, so switching it
// changes the layout around it.
void LayoutElement::OnEnable() {
    if (auto* r = sceneObject().GetComponent<RectTransform>()) LayoutRebuilder::MarkLayoutForRebuild(*r);
}
void LayoutElement::OnDisable() {
    if (auto* r = sceneObject().GetComponent<RectTransform>()) LayoutRebuilder::MarkLayoutForRebuild(*r);
}

// ---- LayoutUtility ----

float LayoutUtility::GetMinSize(const RectTransform& rect, int axis) {
    return axis == 0 ? GetLayoutProperty(
                           rect, [](const ILayoutElement& e) { return e.minWidth(); }, 0.0f)
                     : GetLayoutProperty(
                           rect, [](const ILayoutElement& e) { return e.minHeight(); }, 0.0f);
}
// Never less than the minimum: a minimum of 60 with a preferred size of 40 gives 60.
float LayoutUtility::GetPreferredSize(const RectTransform& rect, int axis) {
    const float pref = axis == 0
                           ? GetLayoutProperty(
                                 rect, [](const ILayoutElement& e) { return e.preferredWidth(); }, 0.0f)
                           : GetLayoutProperty(
                                 rect, [](const ILayoutElement& e) { return e.preferredHeight(); }, 0.0f);
    return std::max(GetMinSize(rect, axis), pref);
}
float LayoutUtility::GetFlexibleSize(const RectTransform& rect, int axis) {
    return axis == 0 ? GetLayoutProperty(
                           rect, [](const ILayoutElement& e) { return e.flexibleWidth(); }, 0.0f)
                     : GetLayoutProperty(
                           rect, [](const ILayoutElement& e) { return e.flexibleHeight(); }, 0.0f);
}
// One enabled element that ignores layout is enough, whatever the priorities are.
bool LayoutUtility::IgnoresLayout(const RectTransform& rect) {
    for (auto* e : rect.sceneObject().GetComponents<LayoutElement>()) {
        if (e->enabled() && e->ignoreLayout()) return true;
    }
    return false;
}

// ---- LayoutGroup ----

RectTransform& LayoutGroup::rectTransform() const {
    auto* r = sceneObject().GetComponent<RectTransform>();
    // Adds the missing transform, so callers can rely on getting a reference.
    if (!r) r = sceneObject().AddComponent<RectTransform>();
    return *r;
}

void LayoutGroup::SetPadding(Padding p) {
    if (_padding == p) return;
    _padding = p;
    SetDirty();
}
void LayoutGroup::SetChildAlignment(TextAnchor a) {
    if (_alignment == a) return;
    _alignment = a;
    SetDirty();
}
void LayoutGroup::OnEnable() {
    SetDirty();
}
void LayoutGroup::OnDisable() {
    SetDirty();
}
void LayoutGroup::SetDirty() {
    LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

std::vector<RectTransform*> LayoutGroup::rectChildren() const {
    std::vector<RectTransform*> out;
    auto& o = sceneObject();
    for (std::size_t i = 0; i < o.childCount(); ++i) {
        auto& child = o.child(i);
        // An object waiting for destruction is left out already, so its place closes up at the
        // next rebuild.
        if (!child.activeSelf() || child.IsDestroyPending()) continue;
        auto* r = child.GetComponent<RectTransform>();
        if (!r || LayoutUtility::IgnoresLayout(*r)) continue;
        out.push_back(r);
    }
    return out;
}

// The size getters return these totals, which is how an enclosing group or a fitter sees this
// group as one element.
void LayoutGroup::SetLayoutInputForAxis(float min, float preferred, float flexible, int axis) {
    _totalMin[axis] = min;
    _totalPreferred[axis] = preferred;
    _totalFlexible[axis] = flexible;
}

// Relies on the anchors being numbered in rows of three: value 5 gives 5 % 3 = 2, so 1.0 across,
// and 5 / 3 = 1, so 0.5 down.
float LayoutGroup::GetAlignmentOnAxis(int axis) const {
    const int a = static_cast<int>(_alignment);
    return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

// Gives the distance from the left or top edge to the content. With size 200, padding 10 on both
// sides and 100 required, the surplus is 80, and centring starts at 10 + 40 = 50. When the content
// is too large the surplus is negative, and centre or end alignment moves the start back past the
// padding.
float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    const float required =
        requiredSpaceWithoutPadding + (axis == 0 ? _padding.horizontal() : _padding.vertical());
    const float available = rectTransform().size()[axis];
    const float surplus = available - required;
    return (axis == 0 ? _padding.left : _padding.top) + surplus * GetAlignmentOnAxis(axis);
}

// Pins both anchors to the parent's top-left corner, which makes the size delta equal to the size.
// `pos` counts away from that corner, but y grows upwards, hence the negative sign. With pivot
// 0.5, position 10 and size 40, the anchored value is 30 across or -30 down.
void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) {
    const glm::vec2 anchor(0.0f, 1.0f);
    glm::vec2 sd = child._sizeDelta;
    sd[axis] = size;
    glm::vec2 ap = child._anchoredPosition;
    ap[axis] = axis == 0 ? pos + size * child._pivot[axis] : -pos - size * (1.0f - child._pivot[axis]);
    // A layout pass mostly puts children where they were: only a move redraws.
    if (child._anchorMin == anchor && child._anchorMax == anchor && child._sizeDelta == sd &&
        child._anchoredPosition == ap)
        return;
    child._anchorMin = child._anchorMax = anchor;
    child._sizeDelta = sd;
    child._anchoredPosition = ap;
    UISystem::MarkDirty(child.sceneObject());
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos) {
    SetChildAlongAxis(child, axis, pos, child._sizeDelta[axis]);
}

// ---- HorizontalOrVerticalLayoutGroup ----

void HorizontalOrVerticalLayoutGroup::SetSpacing(float s) {
    if (_spacing == s) return;
    _spacing = s;
    SetDirty();
}

namespace {
struct ChildSizes {
    float min, preferred, flexible;
};
// A child whose size is not controlled reports its current size as both minimum and preferred.
// Force-expand raises the flexible share to at least 1, so a child with no share takes part while
// one with 3 keeps its 3.
ChildSizes GetChildSizes(const RectTransform& child, int axis, bool controlSize, bool forceExpand) {
    ChildSizes s{};
    if (!controlSize) {
        s.min = child.sizeDelta()[axis];
        s.preferred = s.min;
        s.flexible = 0.0f;
    } else {
        s.min = LayoutUtility::GetMinSize(child, axis);
        s.preferred = LayoutUtility::GetPreferredSize(child, axis);
        s.flexible = LayoutUtility::GetFlexibleSize(child, axis);
    }
    if (forceExpand) s.flexible = std::max(s.flexible, 1.0f);
    return s;
}
}  // namespace

// Adds the children up along the group's direction and takes the largest across it. With padding
// 10 on each side, spacing 5 and minimums 30 and 50, a row needs 20 + 35 + 55 - 5 = 105 in width,
// a column 20 + 50 = 70.
void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
    const float combinedPadding = axis == 0 ? _padding.horizontal() : _padding.vertical();
    const bool controlSize = axis == 0 ? controlChildWidth : controlChildHeight;
    const bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0.0f;
    // True when the axis lies across the group's direction: the width of a column or the height of
    // a row.
    const bool alongOtherAxis = isVertical != (axis == 1);
    const auto children = rectChildren();
    for (auto* child : children) {
        const auto s = GetChildSizes(*child, axis, controlSize, forceExpand);
        if (alongOtherAxis) {
            totalMin = std::max(s.min + combinedPadding, totalMin);
            totalPreferred = std::max(s.preferred + combinedPadding, totalPreferred);
            totalFlexible = std::max(s.flexible, totalFlexible);
        } else {
            totalMin += s.min + _spacing;
            totalPreferred += s.preferred + _spacing;
            totalFlexible += s.flexible;
        }
    }
    // The loop added a gap after every child, so the last one is taken off; without children none
    // was added.
    if (!alongOtherAxis && !children.empty()) {
        totalMin -= _spacing;
        totalPreferred -= _spacing;
    }
    totalPreferred = std::max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

// Places the children using the totals that CalcAlongAxis stored for the same axis, so that must
// have run since the last change. Both have to see the same children and flags, or the shares no
// longer fit the size.
void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
    const float size = rectTransform().size()[axis];
    const bool controlSize = axis == 0 ? controlChildWidth : controlChildHeight;
    const bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    const float alignmentOnAxis = GetAlignmentOnAxis(axis);
    const bool alongOtherAxis = isVertical != (axis == 1);
    const auto children = rectChildren();
    const float paddingOnAxis = axis == 0 ? _padding.horizontal() : _padding.vertical();
    if (alongOtherAxis) {
        const float innerSize = size - paddingOnAxis;
        for (auto* child : children) {
            const auto s = GetChildSizes(*child, axis, controlSize, forceExpand);
            const float required = std::clamp(innerSize, s.min, s.flexible > 0.0f ? size : s.preferred);
            const float start = GetStartOffset(axis, required);
            if (controlSize) {
                SetChildAlongAxis(*child, axis, start, required);
            } else {
                // A child that keeps its size is aligned inside its cell: a child of 40 in a cell
                // of 100 moves by 30 when centred.
                const float offsetInCell = (required - child->sizeDelta()[axis]) * alignmentOnAxis;
                SetChildAlongAxis(*child, axis, start + offsetInCell);
            }
        }
        return;
    }
    float pos = axis == 0 ? _padding.left : _padding.top;
    float itemFlexibleMultiplier = 0.0f;
    // Room beyond the preferred total either moves the whole block by alignment, if no child is
    // flexible, or is split by share: a surplus of 90 over a flexible total of 3 gives 30 for each
    // unit. The padding is subtracted before GetStartOffset because that adds it again.
    const float surplus = size - _totalPreferred[axis];
    if (surplus > 0.0f) {
        if (_totalFlexible[axis] == 0.0f)
            pos = GetStartOffset(axis, _totalPreferred[axis] - paddingOnAxis);
        else
            itemFlexibleMultiplier = surplus / _totalFlexible[axis];
    }
    // Below the preferred total, children shrink together towards their minimums: with totals 100
    // and 200 and a size of 150 the factor is 0.5. Under the minimum it stays at 0 and the
    // children overflow. Equal totals are left out to avoid dividing by zero.
    float minMaxLerp = 0.0f;
    if (_totalMin[axis] != _totalPreferred[axis])
        minMaxLerp =
            std::clamp((size - _totalMin[axis]) / (_totalPreferred[axis] - _totalMin[axis]), 0.0f, 1.0f);
    for (auto* child : children) {
        const auto s = GetChildSizes(*child, axis, controlSize, forceExpand);
        const float childSize =
            s.min + (s.preferred - s.min) * minMaxLerp + s.flexible * itemFlexibleMultiplier;
        if (controlSize) {
            SetChildAlongAxis(*child, axis, pos, childSize);
        } else {
            const float offsetInCell = (childSize - child->sizeDelta()[axis]) * alignmentOnAxis;
            SetChildAlongAxis(*child, axis, pos + offsetInCell);
        }
        // Moves on by the cell, not by the child's own size, so uncontrolled children keep the
        // spacing of their cells.
        pos += childSize + _spacing;
    }
}

// ---- ContentSizeFitter ----

void ContentSizeFitter::MarkDirty() {
    // The fit modes are plain public fields, so changing one queues nothing until this is called.
    if (auto* r = sceneObject().GetComponent<RectTransform>()) LayoutRebuilder::MarkLayoutForRebuild(*r);
}
void ContentSizeFitter::OnEnable() {
    MarkDirty();
}
void ContentSizeFitter::OnDisable() {
    MarkDirty();
}

// The sizes come from the enabled layout elements on this object, including a group's totals, so
// they must be calculated before this runs.
void ContentSizeFitter::SetLayoutHorizontal() {
    auto* r = sceneObject().GetComponent<RectTransform>();
    if (!r || horizontalFit == FitMode::Unconstrained) return;
    r->SetSizeWithCurrentAnchors(Axis::Horizontal, horizontalFit == FitMode::MinSize
                                                       ? LayoutUtility::GetMinSize(*r, 0)
                                                       : LayoutUtility::GetPreferredSize(*r, 0));
}
void ContentSizeFitter::SetLayoutVertical() {
    auto* r = sceneObject().GetComponent<RectTransform>();
    if (!r || verticalFit == FitMode::Unconstrained) return;
    r->SetSizeWithCurrentAnchors(Axis::Vertical, verticalFit == FitMode::MinSize
                                                     ? LayoutUtility::GetMinSize(*r, 1)
                                                     : LayoutUtility::GetPreferredSize(*r, 1));
}

// ---- LayoutRebuilder ----

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform& rect) {
    if (rebuildingNow) return;
    // Climbs while the parent holds an enabled group, because a child's new size can change the
    // size of each group above it. For a text in a row in a column on a plain panel, the column is
    // queued.
    RectTransform* root = &rect;
    for (auto* p = root->parentRect(); p && HasController(p->sceneObject()); p = p->parentRect()) root = p;
    auto& pending = Pending();
    // Drops only an identical root; a queued ancestor that is not linked by groups does not stop a
    // new entry.
    for (const auto& h : pending) {
        if (h.Get() == root) return;
    }
    pending.emplace_back(root);
}

// Does the same as MarkLayoutForRebuild, since a rebuild goes down through the whole subtree of
// its root anyway.
void LayoutRebuilder::MarkSubtreeForRebuild(RectTransform& rect) {
    MarkLayoutForRebuild(rect);
}

// Starts at `rect` without climbing, so the groups above keep their old totals, and entries
// already queued stay queued.
void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& rect) {
    Rebuild(rect);
}

void LayoutRebuilder::RebuildPending() {
    // A rebuild can mark nothing, but a callback in between can: loop until quiet, a few rounds at most.
    for (int round = 0; round < 4 && !Pending().empty(); ++round) {
        // The list is taken out first, so new marks land in a fresh one for the next round.
        // Whatever is left after four rounds waits for the next call.
        auto pending = std::move(Pending());
        Pending().clear();
        for (auto& h : pending) {
            if (h && !h->sceneObject().IsDestroyPending()) Rebuild(*h);
        }
    }
}

bool LayoutRebuilder::HasPending() {
    return !Pending().empty();
}
bool LayoutRebuilder::rebuilding() {
    return rebuildingNow;
}

}  // namespace Engine
