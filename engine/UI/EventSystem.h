#pragma once
// Pointer input for the UI.
//
// Routing: a press goes to the topmost graphic under the pointer that is a raycast target (the last one
// drawn), skipping graphics under a CanvasGroup that does not block raycasts and points outside their
// masks; from that graphic it climbs to the first object with a press handler (or, failing one, a click
// handler), and every handler component on that object hears it. The release goes to the pressed
// object wherever it happens. A click follows when the release is over the same object and no drag
// started; Button itself reports clicks only while interactable, but press and release reach
// non-interactable buttons too. A drag starts once the pointer moves `dragThreshold` pixels with a drag
// handler above the pressed graphic: that handler gets the drag, and the pressed object gets its
// release at once and no click.
//
// The mouse is one pointer; touches are others (by finger id). While any touch is down the mouse is not
// read (a touch also presses the mouse button). IsPointerOverUI answers for the mouse and for touches:
// true while the pointer is over a raycast target, and for a press that began over one until the end of
// the frame of its release, even when the click took its target away.
#include "engine/Core/Handle.h"
#include "engine/Core/SceneObject.h"

#include <glm/glm.hpp>

#include <vector>

namespace Engine {

class Graphic;

struct PointerEventData {
    int pointerId = -1;
    glm::vec2 position{0.0f};
    glm::vec2 pressPosition{0.0f};
    glm::vec2 delta{0.0f};
    Handle<SceneObject> pointerPress;     // the object that heard the press
    Handle<SceneObject> rawPointerPress;  // the graphic's object under the press
    Handle<SceneObject> pointerDrag;
    bool dragging = false;
    bool eligibleForClick = false;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};
// Told of the mouse wheel over it: `notches` up positive.
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(float notches) = 0;
};
// Told when something else is pressed while it holds the focus.
class IDeselectHandler {
public:
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect() = 0;
};

class EventSystem {
public:
    static inline float dragThreshold = 10.0f;

    // The topmost raycast-target graphic at a screen point, or none.
    static Graphic* Raycast(glm::vec2 screen);
    static bool IsPointerOverUI(int pointerId = -1);

    // One pointer's state for this frame; the UI system feeds it from Input each frame, tests may too.
    static void ProcessPointer(int pointerId, glm::vec2 position, bool pressedThisFrame,
                               bool releasedThisFrame);
    // Reads Input (mouse or touches) and routes it; called once per frame before Update.
    static void ProcessInput();

    // The object holding keyboard focus (an input field), if any.
    static SceneObject* selected();
    static void SetSelected(SceneObject* object);

    static void Reset();
};

}  // namespace Engine
