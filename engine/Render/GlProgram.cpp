#include "engine/Render/GlProgram.h"

#include "engine/Core/Log.h"

#include <SDL.h>
#include <epoxy/gl.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <string>
#include <utility>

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

// The shaders are compiled in a context of their own that shares its objects with the current one. Mesa's
// GLSL compiler keeps its library of built-in functions (some 7 MB) for as long as a context that has
// compiled anything lives: made here, it goes with this context, and the linked programs stay ours. The
// context serves the programs built one after another at start-up (one compiler start for all) and goes
// at ReleaseCompiler. Without a window's context, or when a second one cannot be had, the current compiles.
struct Compiler {
    SDL_Window* window = nullptr;
    SDL_GLContext owner = nullptr;
    SDL_GLContext context = nullptr;
};

Compiler& TheCompiler() {
    static Compiler compiler;
    return compiler;
}

// Makes the compile context current for a build; false when the current context compiles.
bool EnterCompiler() {
    auto& c = TheCompiler();
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    SDL_GLContext owner = SDL_GL_GetCurrentContext();
    if (!window || !owner) return false;
    if (c.context && (c.window != window || c.owner != owner)) ReleaseCompiler();
    if (!c.context) {
        SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
        c.context = SDL_GL_CreateContext(window);  // current once made
        SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
        c.window = window;
        c.owner = owner;
    } else if (SDL_GL_MakeCurrent(window, c.context) != 0) {
        ReleaseCompiler();
    }
    if (!c.context || SDL_GL_GetCurrentContext() != c.context) {
        // Only memory is lost: the programs build as well in the game's context.
        Log::Warning("Shaders compile in the game's GL context: no second context to build them in ({})",
                     SDL_GetError());
        if (c.context) ReleaseCompiler();
        SDL_GL_MakeCurrent(window, owner);
        return false;
    }
    return true;
}

void LeaveCompiler() {
    auto& c = TheCompiler();
    glFinish();  // the programs are complete before the other context uses them
    SDL_GL_MakeCurrent(c.window, c.owner);
}

}  // namespace

const char* ShaderHeader() {
    return epoxy_is_desktop_gl() ? "#version 330 core\n"
                                 : "#version 300 es\nprecision highp float;\nprecision mediump sampler2D;\n";
}

void ReleaseCompiler() {
    auto& c = TheCompiler();
    if (!c.context) return;
    if (SDL_GL_GetCurrentContext() == c.context) SDL_GL_MakeCurrent(c.window, c.owner);
    SDL_GL_DeleteContext(std::exchange(c.context, nullptr));
#if defined(__GLIBC__)
    malloc_trim(0);  // the freed library lies in the middle of the heap: its pages go back now
#endif
}

unsigned BuildProgram(std::string_view what, std::string_view vertexBody, std::string_view fragmentBody) {
    const bool separate = EnterCompiler();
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
    if (separate) LeaveCompiler();
    return program;
}

}  // namespace Engine::Gl
