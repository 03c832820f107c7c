#include "engine/Render/GlProgram.h"

#include "engine/Core/Log.h"

#include <SDL.h>
#include <epoxy/gl.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <string>

namespace Engine::Gl {
namespace {

unsigned Compile(std::string_view what, GLenum kind, std::string_view body) {
    const std::string source = std::string(ShaderHeader()) + std::string(body);
    const char* text = source.c_str();
    const unsigned shader = glCreateShader(kind);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        Log::Error("{} shader did not compile: {}", what, log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// The shaders are compiled in a short-lived context that shares its objects with the current one. Mesa's
// GLSL compiler keeps its library of built-in functions (some 7 MB) for as long as a context that has
// compiled anything lives; made here, it goes with this context, and the linked program stays ours.
// Without a window's context (or when a second context cannot be had) the current one compiles.
class CompileContext {
public:
    CompileContext() : _window(SDL_GL_GetCurrentWindow()), _owner(SDL_GL_GetCurrentContext()) {
        if (!_window || !_owner) return;
        SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
        _context = SDL_GL_CreateContext(_window);
        SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
        if (_context && SDL_GL_MakeCurrent(_window, _context) != 0) {
            SDL_GL_DeleteContext(_context);
            _context = nullptr;
        }
        if (!_context) SDL_GL_MakeCurrent(_window, _owner);
    }
    ~CompileContext() {
        if (!_context) return;
        glFinish();  // the program is complete before the other context uses it
        SDL_GL_MakeCurrent(_window, _owner);
        SDL_GL_DeleteContext(_context);
#if defined(__GLIBC__)
        malloc_trim(0);  // the freed library lies in the middle of the heap: its pages go back now
#endif
    }
    CompileContext(const CompileContext&) = delete;
    CompileContext& operator=(const CompileContext&) = delete;

private:
    SDL_Window* _window;
    SDL_GLContext _owner;
    SDL_GLContext _context = nullptr;
};

}  // namespace

const char* ShaderHeader() {
    return epoxy_is_desktop_gl() ? "#version 330 core\n"
                                 : "#version 300 es\nprecision highp float;\nprecision mediump sampler2D;\n";
}

unsigned BuildProgram(std::string_view what, std::string_view vertexBody, std::string_view fragmentBody) {
    const CompileContext compiling;
    const unsigned vs = Compile(what, GL_VERTEX_SHADER, vertexBody);
    const unsigned fs = Compile(what, GL_FRAGMENT_SHADER, fragmentBody);
    unsigned program = 0;
    if (vs && fs) {
        program = glCreateProgram();
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        glLinkProgram(program);
        GLint linked = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (!linked) {
            char log[2048] = {};
            glGetProgramInfoLog(program, sizeof log, nullptr, log);
            Log::Error("{} shader program did not link: {}", what, log);
            glDeleteProgram(program);
            program = 0;
        }
    }
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return program;
}

}  // namespace Engine::Gl
