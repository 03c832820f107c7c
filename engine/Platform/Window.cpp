/*
 * Opens the SDL window and its GL context, then turns SDL's events into calls on Input, Screen and
 * the Runtime. Pointer and finger positions are shifted by the game area's corner, which
 * UpdateScreen last stored in Screen, so a resize must be handled before the pointer events that
 * follow it. The minimised, hidden and unfocused flags outlive a poll; the pause state and the
 * wait in the frame loop are both derived from them.
 */
#include "engine/Platform/Window.h"

#include "engine/Core/Log.h"
#include "engine/Core/Runtime.h"
#include "engine/Platform/Input.h"
#include "engine/Platform/Screen.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <string_view>

namespace Engine {

std::unique_ptr<Window> Window::Open(const Options& o) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error("Could not start SDL video: {}", SDL_GetError());
        return nullptr;
    }
    // The attributes must be set before SDL_CreateWindow, which uses them to choose the window's
    // pixel format.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);  // UI masks
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    // Constructed only once SDL video has started: from here an early return runs the destructor,
    // which releases whatever exists and balances SDL_InitSubSystem.
    std::unique_ptr<Window> w(new Window());
    // Has to precede UpdateScreen below, which fits the game area using this limit.
    Screen::SetMaxAspect(o.maxAspect);
    const auto placed = FitToDisplay({o.width, o.height});
    w->_window = SDL_CreateWindow(o.title.c_str(), placed.x, placed.y, placed.w, placed.h, flags);
    if (!w->_window) {
        Log::Error("Could not open the window: {}", SDL_GetError());
        return nullptr;
    }
    w->_context = SDL_GL_CreateContext(w->_window);
    if (!w->_context) {
        Log::Error("Could not create an OpenGL 3.3 core context: {}", SDL_GetError());
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->_window, w->_context);
    // The swap interval is touched only when vsync was asked for, and _vsync is true only if the
    // driver accepted it.
    w->_vsync = o.vsync && SDL_GL_SetSwapInterval(1) == 0;
    // glGetString needs the context made current above and may return null, hence the "?"
    // fallbacks.
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    Log::Info("OpenGL {} on {} (epoxy GL {}), vsync {}", version ? version : "?", renderer ? renderer : "?",
              epoxy_gl_version(), w->_vsync ? "on" : "off");
    // On a high-DPI display the drawable can be larger than the size asked for, so Screen is set
    // from the real surface.
    w->UpdateScreen();
    return w;
}

// The context goes before the window it was made for. Either can be null when Open gave up
// halfway.
Window::~Window() {
    if (_context) SDL_GL_DeleteContext(_context);
    if (_window) SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

glm::ivec2 Window::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_window, &w, &h);
    return {w, h};
}

glm::ivec2 Window::windowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(_window, &w, &h);
    return {w, h};
}

// Needs SDL video running. For 540 x 960 on a usable 1440 x 816, the room is 1392 x 720, k is
// 0.75, and the window is 405 x 720 at offset 517, 48.
SDL_Rect Window::FitToDisplay(glm::ivec2 wanted) {
    SDL_Rect usable{0, 0, 0, 0};
    // An offscreen surface has no screen to stay on: it keeps the size asked for.
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool offscreen = driver && std::string_view(driver) == "offscreen";
    // A failed query or empty bounds fall back the same way as the offscreen driver, leaving the
    // size unscaled.
    if (offscreen || SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0)
        return {static_cast<int>(SDL_WINDOWPOS_CENTERED), static_cast<int>(SDL_WINDOWPOS_CENTERED), wanted.x,
                wanted.y};
    // Room for the title bar and the frame, which the usable bounds do not count.
    constexpr int margin = 48;
    const int roomW = std::max(1, usable.w - margin), roomH = std::max(1, usable.h - 2 * margin);
    // The 1.0 cap means a window is only ever shrunk, and one factor for both sides keeps its
    // shape.
    const float k = std::min({1.0f, static_cast<float>(roomW) / static_cast<float>(wanted.x),
                              static_cast<float>(roomH) / static_cast<float>(wanted.y)});
    const int w = std::max(1, static_cast<int>(static_cast<float>(wanted.x) * k));
    const int h = std::max(1, static_cast<int>(static_cast<float>(wanted.y) * k));
    if (k < 1.0f)
        Log::Info("The display's usable area is {}x{}: the window opens at {}x{}", usable.w, usable.h, w, h);
    return {usable.x + (usable.w - w) / 2, usable.y + (usable.h - h) / 2, w, h};
}

// Passing null leaves the event in SDL's queue for PollEvents to handle. Losing focus is not
// tested here, so an unfocused window is paused but does not make the loop skip frames.
bool Window::WaitWhileMinimized(int timeoutMs) {
    if (!_minimized && !_hidden) return false;
    SDL_WaitEventTimeout(nullptr, timeoutMs);
    return true;
}

void Window::UpdateScreen() {
    const auto size = drawableSize();
    Screen::SetDrawableSize(size.x, size.y);
    float ddpi = 0.0f;
    const int display = SDL_GetWindowDisplayIndex(_window);
    // If the display or its DPI cannot be read, Screen keeps the previous DPI.
    if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0) Screen::SetDpi(ddpi);
}

// Window points and pixels differ on high-DPI displays. With a 540 x 960 window, a 1080 x 1920
// drawable and no offset, the scale is 2 and point (0, 0) becomes (1, 1919).
glm::vec2 Window::ToPixels(int x, int y) const {
    const auto win = windowSize();
    const auto px = drawableSize();
    const float sx = win.x > 0 ? static_cast<float>(px.x) / win.x : 1.0f;
    const float sy = win.y > 0 ? static_cast<float>(px.y) / win.y : 1.0f;
    // The centre of the pixel under the pointer, counted from the game area's bottom-left corner.
    return {(static_cast<float>(x) + 0.5f) * sx - static_cast<float>(Screen::x()),
            static_cast<float>(px.y) - (static_cast<float>(y) + 0.5f) * sy - static_cast<float>(Screen::y())};
}

// Recomputed from all three flags, so clearing one does not resume the app while another still
// holds: regaining focus while minimised stays paused.
void Window::UpdatePause(Runtime& runtime) {
    runtime.SetApplicationPaused(_minimized || _hidden || _unfocused);
}

void Window::PollEvents(Runtime& runtime) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                runtime.RequestQuit();
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_CLOSE:
                        runtime.RequestQuit();
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        _minimized = true;
                        break;
                    // Both flags are cleared, as either one left set would keep WaitWhileMinimized
                    // skipping frames.
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                        _minimized = false;
                        _hidden = false;
                        break;
                    case SDL_WINDOWEVENT_HIDDEN:
                        _hidden = true;
                        break;
                    case SDL_WINDOWEVENT_SHOWN:
                        _hidden = false;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        _unfocused = true;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        _unfocused = false;
                        break;
                    // SDL can send both events for one resize. UpdateScreen reads the current
                    // size, so running it twice gives the same result.
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESIZED:
                        UpdateScreen();
                        break;
                    default:
                        break;
                }
                UpdatePause(runtime);
                break;
            case SDL_MOUSEMOTION:
                Input::QueueMouseMove(ToPixels(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                // SDL numbers buttons from 1 (left, middle, right); ours are 0 left, 1 right, 2 middle.
                int button = -1;
                if (e.button.button == SDL_BUTTON_LEFT)
                    button = 0;
                else if (e.button.button == SDL_BUTTON_RIGHT)
                    button = 1;
                else if (e.button.button == SDL_BUTTON_MIDDLE)
                    button = 2;
                // Other buttons, such as side buttons, stay at -1 and are dropped.
                if (button >= 0)
                    Input::QueueMouseButton(button, e.type == SDL_MOUSEBUTTONDOWN,
                                            ToPixels(e.button.x, e.button.y));
                break;
            }
            case SDL_MOUSEWHEEL: {
                // The fractional amount is preferred; whole notches serve when it is zero.
                const float notches =
                    e.wheel.preciseY != 0.0f ? e.wheel.preciseY : static_cast<float>(e.wheel.y);
                // SDL reports a flipped wheel with the opposite sign, so negating it keeps up
                // positive.
                Input::QueueMouseWheel(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -notches : notches);
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // Finger coordinates are fractions from the top-left, so they scale by the
                // drawable directly instead of going through ToPixels. With a height of 1920, y =
                // 0.25 gives 1440 from the bottom before the offset.
                const auto px = drawableSize();
                const glm::vec2 p{
                    e.tfinger.x * static_cast<float>(px.x) - static_cast<float>(Screen::x()),
                    (1.0f - e.tfinger.y) * static_cast<float>(px.y) - static_cast<float>(Screen::y())};
                const TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                                         : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                                  : TouchPhase::Moved;
                Input::QueueTouch(static_cast<int>(e.tfinger.fingerId), phase, p);
                break;
            }
            default:
                break;
        }
    }
}

// With vsync on, the swap may wait for the display's refresh.
void Window::Present() {
    SDL_GL_SwapWindow(_window);
}

}  // namespace Engine
