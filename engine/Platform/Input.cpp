/*
 * Queued events change nothing by themselves: BeginFrame replays them into one shared State, and
 * the getters read that State for the rest of the frame. Queuing an event or asking for a button
 * first calls Ensure on a frame system whose step is BeginFrame and whose reset is Reset. The
 * position, touch and wheel getters only read, so they see what the last BeginFrame left.
 */
#include "engine/Platform/Input.h"

#include "engine/Core/FrameSystem.h"

#include <algorithm>
#include <array>

namespace Engine {
namespace {

constexpr int ButtonCount = 5;

struct InputEvent {
    enum class Kind { Move, Button, Touch, Wheel } kind;
    int id;  // button or finger
    bool down;
    TouchPhase phase;
    glm::vec2 position;
};

// held lasts across frames, while down, up and wheel describe one frame and are cleared by
// BeginFrame. The three arrays are indexed by button id, which must pass Valid first.
struct State {
    std::array<bool, ButtonCount> held{}, down{}, up{};
    glm::vec2 mouse{0.0f};
    float wheel = 0.0f;  // this frame's notches, up positive
    std::vector<Touch> touches;
    std::vector<InputEvent> queue;
    Input::PointerOverUiTest overUi;
};

// Built on first call, so static initialisers in other source files can already use it.
State& S() {
    static State s;
    return s;
}

FrameSystem& Hook() {
    static FrameSystem system({.name = "Input",
                               .phase = FramePhase::Input,
                               .step = [] { Input::BeginFrame(); },
                               .reset = [] { Input::Reset(); }});
    return system;
}

bool Valid(int button) {
    return button >= 0 && button < ButtonCount;
}

// Ensure comes before the push so that an event arriving before any query still has a frame step
// to apply it.
void Queue(InputEvent e) {
    Hook().Ensure();
    S().queue.push_back(e);
}

}  // namespace

// The comma operator runs Ensure first; then Valid guards the array index, so button 7 answers
// false without reading down[7].
bool Input::GetMouseButtonDown(int b) {
    return Hook().Ensure(), Valid(b) && S().down[b];
}
bool Input::GetMouseButton(int b) {
    return Hook().Ensure(), Valid(b) && S().held[b];
}
bool Input::GetMouseButtonUp(int b) {
    return Hook().Ensure(), Valid(b) && S().up[b];
}
glm::vec2 Input::mousePosition() {
    return S().mouse;
}
int Input::touchCount() {
    return static_cast<int>(S().touches.size());
}
Touch Input::GetTouch(int index) {
    const auto& t = S().touches;
    return index >= 0 && index < static_cast<int>(t.size()) ? t[index] : Touch{};
}

void Input::SetPointerOverUiTest(PointerOverUiTest test) {
    S().overUi = std::move(test);
}
bool Input::HasPointerOverUiTest() {
    return static_cast<bool>(S().overUi);
}
// The first operand matters: calling an empty std::function throws.
bool Input::IsPointerOverUi(int pointerId) {
    return S().overUi && S().overUi(pointerId);
}

void Input::QueueMouseMove(glm::vec2 p) {
    Queue({InputEvent::Kind::Move, 0, false, TouchPhase::Moved, p});
}
// Began is only filler here, as BeginFrame reads no phase from a button event.
void Input::QueueMouseButton(int button, bool down, glm::vec2 p) {
    Queue({InputEvent::Kind::Button, button, down, TouchPhase::Began, p});
}
void Input::QueueTouch(int finger, TouchPhase phase, glm::vec2 p) {
    Queue({InputEvent::Kind::Touch, finger, false, phase, p});
}
// The notches travel in position.y, and the Wheel case adds them up without touching the mouse
// position.
void Input::QueueMouseWheel(float notches) {
    Queue({InputEvent::Kind::Wheel, 0, false, TouchPhase::Moved, glm::vec2(0.0f, notches)});
}
float Input::mouseWheel() {
    return S().wheel;
}
void Input::QueueClick(glm::vec2 p, int button) {
    QueueMouseButton(button, true, p);
    QueueMouseButton(button, false, p);
}

void Input::BeginFrame() {
    auto& s = S();
    s.down.fill(false);
    s.up.fill(false);
    s.wheel = 0.0f;
    // Ended touches go; the rest stand still until an event moves them.
    std::erase_if(s.touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (auto& t : s.touches) t.phase = TouchPhase::Stationary;
    // Emptying the queue as it is taken means each event is applied once.
    const auto events = std::exchange(s.queue, {});
    for (const auto& e : events) {
        switch (e.kind) {
            case InputEvent::Kind::Move:
                s.mouse = e.position;
                break;
            case InputEvent::Kind::Wheel:
                s.wheel += e.position.y;
                break;
            case InputEvent::Kind::Button:
                s.mouse = e.position;
                // The position above is kept even when the button id is out of range; only the
                // press itself is dropped.
                if (!Valid(e.id)) break;
                if (e.down) {
                    // Edges are set only on a change. A second down while held adds none, and down
                    // then up in one queue leaves down and up true with held false.
                    if (!s.held[e.id]) s.down[e.id] = true;
                    s.held[e.id] = true;
                } else {
                    if (s.held[e.id]) s.up[e.id] = true;
                    s.held[e.id] = false;
                }
                break;
            case InputEvent::Kind::Touch: {
                // Only Began adds an entry, so a move or an end for a finger not in the list is
                // ignored.
                auto it = std::find_if(s.touches.begin(), s.touches.end(),
                                       [&](const Touch& t) { return t.fingerId == e.id; });
                if (e.phase == TouchPhase::Began) {
                    // A repeated Began restarts the finger's entry in place, so its index in
                    // GetTouch does not change and no finger is listed twice.
                    if (it == s.touches.end())
                        s.touches.push_back(Touch{e.id, e.position, TouchPhase::Began});
                    else
                        *it = Touch{e.id, e.position, TouchPhase::Began};
                } else if (it != s.touches.end()) {
                    // A touch that began this frame keeps Began until the next frame shows its movement.
                    if (!(it->phase == TouchPhase::Began && e.phase == TouchPhase::Moved))
                        it->phase = e.phase;
                    it->position = e.position;
                }
                break;
            }
        }
    }
}

// Drops held buttons, touches and events still queued. The interface test is moved out before
// State is overwritten and put back after, so the UI need not register again.
void Input::Reset() {
    auto overUi = std::move(S().overUi);
    S() = State{};
    S().overUi = std::move(overUi);
}

}  // namespace Engine
