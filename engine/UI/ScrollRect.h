#pragma once
// A vertical scroll view: `content` (a child of `viewport`, usually sized by a ContentSizeFitter) moves
// up and down when dragged inside the viewport, which clips it (a Mask on the viewport). The content
// stays within the viewport's bounds; a released drag glides on and slows down (inertia). A drag that
// starts on a button inside cancels that button's click.
#include "engine/Core/Component.h"
#include "engine/Core/Handle.h"
#include "engine/UI/EventSystem.h"
#include "engine/UI/RectTransform.h"

namespace Engine {

class ScrollRect : public Component,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IPointerDownHandler,
                   public IScrollHandler {
public:
    Handle<RectTransform> content;
    Handle<RectTransform> viewport;
    bool inertia = true;
    float decelerationRate = 0.135f;  // the share of speed left after one second

    // 1 at the top, 0 at the bottom.
    float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float v);
    float velocity() const { return _velocity; }

    float wheelStep = 120.0f;  // content units per wheel notch

    void OnPointerDown(PointerEventData& e) override;
    // The wheel up shows what is above.
    void OnScroll(float notches) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;

protected:
    void LateUpdate() override;

private:
    // How far the content may move up from its top-aligned place, in the viewport's units.
    float ScrollRange() const;
    float Offset() const;
    void SetOffset(float offset);
    float ToViewportUnits(float screenDelta) const;

    bool _dragging = false;
    float _velocity = 0.0f;  // viewport units per second
    float _topY = 0.0f;      // content's anchored y at the top position
    bool _topKnown = false;
};

}  // namespace Engine
