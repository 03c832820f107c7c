#pragma once
// A full-screen panel drawn over every canvas: a title, the seconds left and a close button. It takes
// every pointer press, so nothing below it is clicked. Outside SDKs that draw their own screens (the
// advertising stand-in) present through it; the engine draws it on the game area like any canvas.
//
// Presenting is off until the frame loop has a window to draw in (SetEnabled): headless runs and tests
// have nothing to show, and their callers keep their own timing.
#include <cstdint>
#include <functional>
#include <string>

namespace Engine {

class ModalOverlay {
public:
    struct Request {
        std::string title;
        // The countdown, in unscaled seconds: the game below may be paused.
        double seconds = 0.0;
        // The close button shows from the start; otherwise once the countdown has ended.
        bool closableEarly = false;
        // Once, on the main thread, when the player closes the panel; `finished`: the countdown had
        // ended. Not called when the panel is dismissed or its scene goes away.
        std::function<void(bool finished)> onClose;
    };

    static void SetEnabled(bool enabled);
    static bool Enabled();

    // Main thread. Builds the panel in the active scene; answers its id, 0 when presenting is off or
    // there is no scene.
    static std::uint64_t Present(Request request);
    // Main thread. Takes the panel away without calling onClose; unknown ids are ignored.
    static void Dismiss(std::uint64_t id);
    static bool IsShown(std::uint64_t id);

    // Sorting order of the panel's canvas: above every canvas the game makes.
    static constexpr int SortingOrder = 1 << 30;
};

}  // namespace Engine
