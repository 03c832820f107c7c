#pragma once
// The game's window: an SDL2 window with an OpenGL 3.3 core context (libepoxy loads the entry points),
// high-DPI aware, vsync when the driver allows it. PollEvents feeds the Runtime: mouse and touch go to
// Input, a resize to Screen, minimising or hiding the window (or it losing focus) pauses the app and
// restoring it resumes, and the close button asks the loop to quit. One window at a time.
#include "engine/Platform/Platform.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>

struct SDL_Window;
struct SDL_Rect;

namespace Engine {

class Window final : public Platform {
public:
    struct Options {
        std::string title = "Delvik";
        int width = 540;
        int height = 960;
        bool resizable = true;
        bool vsync = true;
        // The widest game area (width over height); a wider window shows it centred. 0: any.
        float maxAspect = 9.0f / 16.0f;
    };

    // Nullptr, with an error line, when SDL or the GL context cannot be set up.
    static std::unique_ptr<Window> Open(const Options& options);
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void PollEvents(Runtime& runtime) override;
    // While minimised or hidden, waits up to `timeoutMs` for the next window event and answers true:
    // the loop then skips the frame instead of spinning.
    bool WaitWhileMinimized(int timeoutMs) override;
    void Present() override;

    glm::ivec2 drawableSize() const;
    glm::ivec2 windowSize() const;
    bool vsync() const { return _vsync; }
    SDL_Window* native() const { return _window; }

private:
    Window() = default;
    // The window's place and size: `wanted`, or the largest of its shape that fits the display's usable
    // area with a margin, centred.
    static SDL_Rect FitToDisplay(glm::ivec2 wanted);
    void UpdatePause(Runtime& runtime);
    void UpdateScreen();
    glm::vec2 ToPixels(int x, int y) const;  // window points, top-left origin -> pixels, bottom-left

    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    bool _vsync = false;
    bool _minimized = false, _hidden = false, _unfocused = false;
};

}  // namespace Engine
