/*
 * Scrolls by moving the content's anchored y between _topY and _topY + ScrollRange(). Dragging,
 * the wheel, the glide and SetVerticalNormalizedPosition all go through SetOffset, which clamps to
 * that range. OnDrag builds up _velocity, LateUpdate spends it once OnEndDrag has cleared
 * _dragging, and a new press stops it.
 */
#include "engine/UI/ScrollRect.h"

#include "engine/Core/SceneObject.h"
#include "engine/Core/Time.h"
#include "engine/UI/Layout.h"

#include <algorithm>
#include <cmath>

namespace Engine {

float ScrollRect::ScrollRange() const {
    if (!content || !viewport) return 0.0f;
    return std::max(0.0f, content->size().y - viewport->size().y);
}

float ScrollRect::Offset() const {
    if (!content) return 0.0f;
    return _topKnown ? content->anchoredPosition().y - _topY : 0.0f;
}

void ScrollRect::SetOffset(float offset) {
    if (!content) return;
    if (!_topKnown) {
        // The content's place at first use counts as the top, so it has to stand there by then.
        _topY = content->anchoredPosition().y;
        _topKnown = true;
    }
    const float clamped = std::clamp(offset, 0.0f, ScrollRange());
    content->SetAnchoredPosition({content->anchoredPosition().x, _topY + clamped});
}

float ScrollRect::ToViewportUnits(float screenDelta) const {
    if (!viewport) return screenDelta;
    glm::vec2 a, b;
    // Subtracting two mapped points cancels the viewport's position and leaves the scale: at scale
    // 2, 100 pixels are 50 units.
    if (!viewport->ScreenToLocal({0.0f, 0.0f}, a) || !viewport->ScreenToLocal({0.0f, screenDelta}, b))
        return screenDelta;
    return b.y - a.y;
}

float ScrollRect::verticalNormalizedPosition() const {
    const float range = ScrollRange();
    // Offset 100 of a range of 400 gives 0.75; content that fits counts as at the top.
    return range > 0.0f ? 1.0f - Offset() / range : 1.0f;
}

void ScrollRect::SetVerticalNormalizedPosition(float v) {
    SetOffset((1.0f - std::clamp(v, 0.0f, 1.0f)) * ScrollRange());
}

void ScrollRect::OnPointerDown(PointerEventData&) {
    _velocity = 0.0f;
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    _dragging = true;
    _velocity = 0.0f;
    if (!_topKnown && content) {
        _topY = content->anchoredPosition().y;
        _topKnown = true;
    }
    // The content follows the finger from where it went down, not from where the drag was recognised.
    SetOffset(Offset() + ToViewportUnits(e.position.y - e.pressPosition.y));
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!content) return;
    const float d = ToViewportUnits(e.delta.y);
    SetOffset(Offset() + d);
    const float dt = Time::unscaledDeltaTime();
    // Averages half old and half new, which evens out jumpy frames: from rest, a steady 500 units
    // per second reads 250, then 375.
    if (dt > 0.0f) _velocity = _velocity * 0.5f + (d / dt) * 0.5f;
}

void ScrollRect::OnScroll(float notches) {
    if (!content || _dragging) return;
    _velocity = 0.0f;
    SetOffset(Offset() - notches * wheelStep);
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    _dragging = false;
}

void ScrollRect::LateUpdate() {
    if (!content) return;
    if (!_topKnown) {
        _topY = content->anchoredPosition().y;
        _topKnown = true;
    }
    const float dt = Time::unscaledDeltaTime();
    if (!_dragging && inertia && std::abs(_velocity) > 1.0f && dt > 0.0f) {
        SetOffset(Offset() + _velocity * dt);
        // The power makes the slowdown independent of frame rate: two steps of 0.5 s each keep
        // about 0.367, together 0.135.
        _velocity *= std::pow(decelerationRate, dt);
        const float off = Offset();
        if (off <= 0.0f || off >= ScrollRange()) _velocity = 0.0f;
    } else if (!_dragging) {
        _velocity = 0.0f;
        SetOffset(Offset());  // stays in bounds when the content shrinks
    }
}

}  // namespace Engine
