#pragma once
// Mouse and touch for the frame. Events (from the window, or injected by tests) queue up and are applied
// at the start of the next frame, in order, so a press and a release that arrive between two frames
// both show in that frame: GetMouseButtonDown and GetMouseButtonUp are true, GetMouseButton is not.
// Positions are screen pixels with the origin at the bottom-left corner. A touch also presses mouse
// button 0, as phones report it. The UI registers the pointer-over-interface test.
#include <glm/glm.hpp>

#include <functional>
#include <vector>

namespace Engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    static constexpr int MousePointerId = -1;

    static bool GetMouseButtonDown(int button);  // went down this frame
    static bool GetMouseButton(int button);      // held at the end of this frame's events
    static bool GetMouseButtonUp(int button);    // went up this frame
    static glm::vec2 mousePosition();
    static int touchCount();
    static Touch GetTouch(
        int index);  // in the order the fingers went down; a default Touch when out of range

    // The UI's test whether a pointer (MousePointerId, or a touch's fingerId) is over an interface
    // element. Without one, nothing is over the interface.
    using PointerOverUiTest = std::function<bool(int pointerId)>;
    static void SetPointerOverUiTest(PointerOverUiTest test);
    static bool HasPointerOverUiTest();
    static bool IsPointerOverUi(int pointerId = MousePointerId);

    // Event intake, from the window or from tests; applied at the next frame start.
    static void QueueMouseMove(glm::vec2 position);
    static void QueueMouseButton(int button, bool down, glm::vec2 position);
    static void QueueTouch(int fingerId, TouchPhase phase, glm::vec2 position);
    // Mouse wheel notches (up positive), summed over this frame's events.
    static void QueueMouseWheel(float notches);
    static float mouseWheel();
    // Test shorthand: a click (down and up) at a point, seen in the next frame.
    static void QueueClick(glm::vec2 position, int button = 0);

    // Starts a frame: clears the last frame's edges, then applies the queued events. The Runtime's
    // Input frame step calls it once Input has been used; tests without a Runtime may call it.
    static void BeginFrame();
    static void Reset();
};

}  // namespace Engine
