#include "engine/Render/GlProgram.h"

#include "engine/Core/Log.h"

#include <epoxy/gl.h>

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

}  // namespace

const char* ShaderHeader() {
    return epoxy_is_desktop_gl() ? "#version 330 core\n"
                                 : "#version 300 es\nprecision highp float;\nprecision mediump sampler2D;\n";
}

unsigned BuildProgram(std::string_view what, std::string_view vertexBody, std::string_view fragmentBody) {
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
