#include "engine/UI/UIGl.h"

#include "engine/Core/Log.h"
#include "engine/Platform/Screen.h"
#include "engine/Render/GlProgram.h"

#include <epoxy/gl.h>

#include <cstddef>
#include <cstdint>

namespace Engine {
namespace {

const char* VertexSource = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
    vUv = aUv;
    vColor = vec4(aColor.rgb * aColor.a, aColor.a);
}
)";

const char* FragmentSource = R"(
precision mediump float;
uniform sampler2D uTex;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = texture(uTex, vUv) * vColor;
}
)";

}  // namespace

UIGl::UIGl() {
    _program = Gl::BuildProgram("UI", VertexSource, FragmentSource);
    if (!_program) return;
    _uScreen = glGetUniformLocation(_program, "uScreen");
    _uTex = glGetUniformLocation(_program, "uTex");
    glGenVertexArrays(1, &_vao);
    glGenBuffers(1, &_vbo);
    glGenBuffers(1, &_ebo);
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ebo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UIVertex),
                          reinterpret_cast<void*>(offsetof(UIVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UIVertex),
                          reinterpret_cast<void*>(offsetof(UIVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UIVertex),
                          reinterpret_cast<void*>(offsetof(UIVertex, color)));
    glBindVertexArray(0);
}

UIGl::~UIGl() {
    for (auto& [id, t] : _pages) glDeleteTextures(1, &t.name);
    if (_ebo) glDeleteBuffers(1, &_ebo);
    if (_vbo) glDeleteBuffers(1, &_vbo);
    if (_vao) glDeleteVertexArrays(1, &_vao);
    if (_program) glDeleteProgram(_program);
}

unsigned UIGl::Texture(const AtlasPage& page) {
    auto& t = _pages[page.id()];
    if (!t.name) {
        glGenTextures(1, &t.name);
        glBindTexture(GL_TEXTURE_2D, t.name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, page.width(), page.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     page.pixels().data());
        t.version = page.version();
    } else {
        glBindTexture(GL_TEXTURE_2D, t.name);
        if (t.version != page.version()) {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, page.width(), page.height(), GL_RGBA, GL_UNSIGNED_BYTE,
                            page.pixels().data());
            t.version = page.version();
        }
    }
    return t.name;
}

void UIGl::Draw(const UISystem::DrawList& list, int width, int height) {
    if (!_program || list.batches.empty() || width <= 0 || height <= 0) return;
    glViewport(Screen::x(), Screen::y(), width, height);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    glUseProgram(_program);
    glUniform2f(_uScreen, static_cast<float>(width), static_cast<float>(height));
    glUniform1i(_uTex, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(_vao);
    if (list.revision != _uploadedRevision) {
        glBindBuffer(GL_ARRAY_BUFFER, _vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(UIVertex)),
                     list.vertices.data(), GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(list.indices.size() * sizeof(std::uint32_t)),
                     list.indices.data(), GL_STREAM_DRAW);
        _uploadedRevision = list.revision;
    }

    for (const auto& b : list.batches) {
        if (b.indexCount == 0) continue;
        glBindTexture(GL_TEXTURE_2D, Texture(*b.page));
        glDrawElements(
            GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
            reinterpret_cast<void*>(static_cast<std::uintptr_t>(b.firstIndex) * sizeof(std::uint32_t)));
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
}

}  // namespace Engine
