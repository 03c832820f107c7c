/*
 * Turns each frame's mouse or touch state into handler calls on scene objects. ProcessInput calls
 * ProcessPointer for each pointer it reads; that raycasts to a graphic, climbs its parents with
 * FindHandler and calls the handlers through Execute. Pointer state lives between frames in
 * States() and the focused object in Selected(), both shared by all callers until Reset. One
 * ProcessPointer call handles press, then drag, then release, so a tap that starts and ends within
 * one frame still gives a click.
 */
#include "engine/UI/EventSystem.h"

#include "engine/Core/Log.h"
#include "engine/Core/Time.h"
#include "engine/Render/Input.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/Graphic.h"
#include "engine/UI/Layout.h"

#include <glm/geometric.hpp>

#include <map>

namespace Engine {
namespace {

struct PointerState {
    PointerEventData data;
    bool down = false;
    // Whether the current press began over the interface, kept until the end of its release frame: a
    // click that closes its dialog must not leave the press to whatever lies under it.
    bool pressOverUi = false;
    std::int64_t releaseFrame = -1;
};

// Inserting into a std::map leaves references to its other elements valid, so ProcessPointer can
// hold its entry while new pointers are added.
std::map<int, PointerState>& States() {
    static std::map<int, PointerState> states;
    return states;
}

// Looks up with find, so asking about an unknown pointer creates no state. After a release in
// frame 120 this stays true for the rest of frame 120 and is false from frame 121.
bool PressBeganOverUi(int pointerId) {
    const auto it = States().find(pointerId);
    if (it == States().end() || !it->second.pressOverUi) return false;
    return it->second.down || it->second.releaseFrame == Time::frameCount();
}

Handle<SceneObject>& Selected() {
    static Handle<SceneObject> selected;
    return selected;
}

// Walks depth first and lets each later hit replace `best`, so a child wins over its parent and a
// later sibling over an earlier one. passThrough is a copy per call: a group affects its own
// object and everything below, but not its siblings, and a nested group cannot turn it off again.
void Visit(SceneObject& o, bool passThrough, glm::vec2 p, Graphic*& best) {
    if (!o.activeSelf() || o.IsDestroyPending()) return;
    o.ForEachComponent<CanvasGroup>([&passThrough](CanvasGroup& g) {
        if (g.enabled() && !g.blocksRaycasts) passThrough = true;
    });
    // Outside the mask the whole branch is skipped, including graphics on the mask's own object.
    if (auto* mask = o.GetComponent<Mask>(); mask && mask->enabled() && !mask->Contains(p)) return;
    if (!passThrough) {
        o.ForEachComponent<Graphic>([&](Graphic& g) {
            if (g.enabled() && g.raycastTarget) {
                glm::vec2 local;
                // `local` has no value until ScreenToLocal succeeds, so that test must stay first.
                if (g.rectTransform().ScreenToLocal(p, local) && g.rectTransform().rect().Contains(local) &&
                    g.HitsLocalPoint(local)) {
                    best = &g;
                }
            }
        });
    }
    for (std::size_t i = 0; i < o.childCount(); ++i) Visit(o.child(i), passThrough, p, best);
}

// Returns the nearest object, starting with `from` itself, that has an active and enabled T; null
// in gives null out. The handler interfaces do not derive from Component, hence the dynamic_cast
// across to it.
template <typename T>
SceneObject* FindHandler(SceneObject* from) {
    for (SceneObject* o = from; o; o = o->parent()) {
        for (auto* h : o->GetComponents<T>()) {
            auto* c = dynamic_cast<Component*>(h);
            if (c && c->isActiveAndEnabled()) return o;
        }
    }
    return nullptr;
}

// Collects handles before the first call, because a handler may destroy the object or add and
// remove components. An exception is logged and the remaining handlers still run.
template <typename T, typename F>
void Execute(SceneObject* target, F&& call) {
    if (!target) return;
    Handle<SceneObject> guard(target);
    std::vector<Handle<Component>> handlers;
    for (auto* h : target->GetComponents<T>()) handlers.emplace_back(dynamic_cast<Component*>(h));
    for (auto& h : handlers) {
        // Checked before each call, since the previous handler may have destroyed the target or
        // disabled this component.
        if (!guard || !h || !h->isActiveAndEnabled()) continue;
        try {
            call(*dynamic_cast<T*>(h.Get()));
        } catch (...) {
            Log::Unhandled("UI pointer handler", std::current_exception());
        }
    }
}

// An object counts as within itself and null is within nothing, so a press on empty space takes
// the focus away.
bool IsWithin(const SceneObject* object, const SceneObject* ancestor) {
    for (const SceneObject* o = object; o; o = o->parent()) {
        if (o == ancestor) return true;
    }
    return false;
}

}  // namespace

Graphic* EventSystem::Raycast(glm::vec2 screen) {
    // Pending layout is applied first so that the rectangles tested below are current.
    LayoutRebuilder::RebuildPending();
    Graphic* best = nullptr;
    for (auto* canvas : Canvas::ActiveCanvases()) {
        canvas->Refresh();
        // `best` carries over from canvas to canvas, so a hit in a later one replaces a hit in an
        // earlier one.
        Visit(canvas->sceneObject(), false, screen, best);
    }
    return best;
}

bool EventSystem::IsPointerOverUI(int pointerId) {
    if (PressBeganOverUi(pointerId)) return true;
    if (pointerId == Input::MousePointerId) return Raycast(Input::mousePosition()) != nullptr;
    for (int i = 0; i < Input::touchCount(); ++i) {
        const auto t = Input::GetTouch(i);
        if (t.fingerId == pointerId) return Raycast(t.position) != nullptr;
    }
    return false;
}

void EventSystem::ProcessPointer(int pointerId, glm::vec2 position, bool pressed, bool released) {
    auto& st = States()[pointerId];
    auto& e = st.data;
    e.pointerId = pointerId;
    // Must come before the position is overwritten: from x 100 to x 104 the delta is 4.
    e.delta = position - e.position;
    e.position = position;

    if (pressed) {
        Graphic* hit = Raycast(position);
        SceneObject* go = hit ? &hit->sceneObject() : nullptr;
        // A press on the selected object or below it keeps the focus. The selection is cleared
        // before OnDeselect runs, so a handler that selects something else is not undone.
        if (auto* sel = Selected().Get(); sel && !IsWithin(go, sel)) {
            Selected().Reset();
            Execute<IDeselectHandler>(sel, [](IDeselectHandler& h) { h.OnDeselect(); });
        }
        e.pressPosition = position;
        // Discards the jump from where this pointer was last seen, which for a new touch is the
        // origin.
        e.delta = glm::vec2(0.0f);
        e.eligibleForClick = true;
        e.dragging = false;
        e.rawPointerPress = go;
        st.pressOverUi = hit != nullptr;
        SceneObject* target = FindHandler<IPointerDownHandler>(go);
        if (target)
            Execute<IPointerDownHandler>(target, [&e](IPointerDownHandler& h) { h.OnPointerDown(e); });
        else
            target = FindHandler<IPointerClickHandler>(go);
        e.pointerPress = target;
        // Searched separately from the press target, so a button can hear the press while an
        // ancestor takes the drag.
        e.pointerDrag = FindHandler<IDragHandler>(go);
        st.down = true;
    }

    if (st.down && e.pointerDrag) {
        // Measured from the press position, not per frame: at 3 pixels a frame, a threshold of 10
        // is passed on the fourth frame. That frame sends OnBeginDrag; OnDrag starts with the next
        // movement.
        if (!e.dragging && glm::distance(position, e.pressPosition) >= dragThreshold) {
            e.dragging = true;
            Execute<IBeginDragHandler>(e.pointerDrag.Get(), [&e](IBeginDragHandler& h) { h.OnBeginDrag(e); });
            if (e.pointerPress && e.pointerPress != e.pointerDrag) {
                // The drag takes the pointer: what was pressed is released and will not be clicked.
                Execute<IPointerUpHandler>(e.pointerPress.Get(),
                                           [&e](IPointerUpHandler& h) { h.OnPointerUp(e); });
                e.pointerPress.Reset();
            }
            e.eligibleForClick = false;
        } else if (e.dragging && e.delta != glm::vec2(0.0f)) {
            Execute<IDragHandler>(e.pointerDrag.Get(), [&e](IDragHandler& h) { h.OnDrag(e); });
        }
    }

    if (released && st.down) {
        SceneObject* pressedObject = e.pointerPress.Get();
        Execute<IPointerUpHandler>(pressedObject, [&e](IPointerUpHandler& h) { h.OnPointerUp(e); });
        // Raycast again after OnPointerUp, so changes that handler made to the interface count.
        Graphic* hit = Raycast(position);
        SceneObject* clickTarget = FindHandler<IPointerClickHandler>(hit ? &hit->sceneObject() : nullptr);
        // pressedObject may be gone after OnPointerUp; its address is merely compared until the
        // handle confirms that it still exists.
        if (pressedObject && pressedObject == clickTarget && e.eligibleForClick && e.pointerPress)
            Execute<IPointerClickHandler>(pressedObject,
                                          [&e](IPointerClickHandler& h) { h.OnPointerClick(e); });
        if (e.dragging && e.pointerDrag)
            Execute<IEndDragHandler>(e.pointerDrag.Get(), [&e](IEndDragHandler& h) { h.OnEndDrag(e); });
        e.pointerPress.Reset();
        e.pointerDrag.Reset();
        e.rawPointerPress.Reset();
        e.dragging = false;
        e.eligibleForClick = false;
        st.down = false;
        // pressOverUi stays set; this frame number is what ends its effect in PressBeganOverUi.
        st.releaseFrame = Time::frameCount();
    }
}

void EventSystem::ProcessInput() {
    const int touches = Input::touchCount();
    if (touches > 0) {
        for (int i = 0; i < touches; ++i) {
            const auto t = Input::GetTouch(i);
            const bool ended = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
            ProcessPointer(t.fingerId, t.position, t.phase == TouchPhase::Began, ended);
        }
        return;
    }
    ProcessPointer(Input::MousePointerId, Input::mousePosition(), Input::GetMouseButtonDown(0),
                   Input::GetMouseButtonUp(0));
    if (const float wheel = Input::mouseWheel(); wheel != 0.0f) {
        Graphic* hit = Raycast(Input::mousePosition());
        Execute<IScrollHandler>(FindHandler<IScrollHandler>(hit ? &hit->sceneObject() : nullptr),
                                [wheel](IScrollHandler& h) { h.OnScroll(wheel); });
    }
}

SceneObject* EventSystem::selected() {
    return Selected().Get();
}

// Stores the new object before notifying the old one, so selected() already gives the new one
// inside OnDeselect. Null clears the focus.
void EventSystem::SetSelected(SceneObject* object) {
    auto* previous = Selected().Get();
    if (previous == object) return;
    Selected() = object;
    if (previous) Execute<IDeselectHandler>(previous, [](IDeselectHandler& h) { h.OnDeselect(); });
}

// Forgets presses, drags and focus without calling any handler.
void EventSystem::Reset() {
    States().clear();
    Selected().Reset();
}

}  // namespace Engine
