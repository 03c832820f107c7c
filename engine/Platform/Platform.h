#pragma once
// The platform seam: what the frame loop asks of the device it runs on. Its events reach the engine
// through Input (pointer and touch), Screen (the drawable size) and the Runtime (pause, quit). Window
// is the desktop's, over SDL2 with a GL context; NullPlatform stands in for headless runs, with no
// events and the screen left at the game's portrait size.
namespace Engine {

class Runtime;

class Platform {
public:
    virtual ~Platform() = default;
    // Applies the events that arrived since the last call.
    virtual void PollEvents(Runtime& runtime) = 0;
    // True when the device is minimised or hidden and the loop should skip the frame; may block up to
    // `timeoutMs` waiting for it to come back.
    virtual bool WaitWhileMinimized(int timeoutMs) = 0;
    // Shows the frame just drawn.
    virtual void Present() = 0;
};

class NullPlatform final : public Platform {
public:
    void PollEvents(Runtime&) override {}
    bool WaitWhileMinimized(int) override { return false; }
    void Present() override {}
};

}  // namespace Engine
