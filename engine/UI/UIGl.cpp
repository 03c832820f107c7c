#include "engine/UI/UIGl.h"

#include "engine/Core/Log.h"
#include "engine/Platform/Screen.h"
#include "engine/Render/GlProgram.h"

#include <epoxy/gl.h>

#include <cstddef>
#include <cstdint>
#include <vector>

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
uniform sampler2D uGlyphs;  // coverage, swizzled to premultiplied white
in highp vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    // Glyph coordinates lie GlyphU (2) to the right of the page's colour image.
    vec4 image = texture(uTex, vUv);
    vec4 glyph = texture(uGlyphs, vUv - vec2(2.0, 0.0));
    fragColor = (vUv.x >= 1.5 ? glyph : image) * vColor;
}
)";

}  // namespace

UIGl::UIGl() {
    _program = Gl::BuildProgram("UI", VertexSource, FragmentSource);
    if (!_program) return;
    _uScreen = glGetUniformLocation(_program, "uScreen");
    _uTex = glGetUniformLocation(_program, "uTex");
    _uGlyphs = glGetUniformLocation(_program, "uGlyphs");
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
    for (auto& [id, t] : _pages) {
        // The GPU holds the only copy of the glyphs: the page gets it back for whoever draws next.
        if (t.glyphs) {
            if (const auto page = t.page.lock()) {
                std::vector<std::uint8_t> coverage(static_cast<std::size_t>(AtlasPage::GlyphSize) *
                                                   AtlasPage::GlyphSize);
                glBindTexture(GL_TEXTURE_2D, t.glyphs);
                glPixelStorei(GL_PACK_ALIGNMENT, 1);
                glGetTexImage(GL_TEXTURE_2D, 0, GL_RED, GL_UNSIGNED_BYTE, coverage.data());
                page->RestoreGlyphs(std::move(coverage));
            }
            glDeleteTextures(1, &t.glyphs);
        }
        if (t.color) glDeleteTextures(1, &t.color);
    }
    if (_ebo) glDeleteBuffers(1, &_ebo);
    if (_vbo) glDeleteBuffers(1, &_vbo);
    if (_vao) glDeleteVertexArrays(1, &_vao);
    if (_program) glDeleteProgram(_program);
}

namespace {

unsigned NewTexture() {
    unsigned name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return name;
}

}  // namespace

void UIGl::Bind(const AtlasPage& page) {
    auto& t = _pages[page.id()];
    if (t.page.expired()) t.page = AtlasPage::Find(page.id());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glActiveTexture(GL_TEXTURE0);
    if (!page.pixels().empty()) {
        if (!t.color) {
            t.color = NewTexture();
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, page.width(), page.height(), 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, page.pixels().data());
            page.TakeDirty();
        } else {
            glBindTexture(GL_TEXTURE_2D, t.color);
            // Only what was written since: a new sprite does not send the whole page again.
            if (const auto r = page.TakeDirty(); !r.empty()) {
                glPixelStorei(GL_UNPACK_ROW_LENGTH, page.width());
                glTexSubImage2D(
                    GL_TEXTURE_2D, 0, r.x, r.y, r.width, r.height, GL_RGBA, GL_UNSIGNED_BYTE,
                    page.pixels().data() + (static_cast<std::size_t>(r.y) * page.width() + r.x) * 4);
                glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
            }
        }
    }
    glActiveTexture(GL_TEXTURE1);
    if (page.hasGlyphs()) {
        if (!t.glyphs) {
            t.glyphs = NewTexture();
            // One channel; the swizzle lets the shader read it as premultiplied white.
            const GLint white[] = {GL_RED, GL_RED, GL_RED, GL_RED};
            glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, white);
            const std::vector<std::uint8_t> clear(static_cast<std::size_t>(AtlasPage::GlyphSize) *
                                                  AtlasPage::GlyphSize);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, AtlasPage::GlyphSize, AtlasPage::GlyphSize, 0, GL_RED,
                         GL_UNSIGNED_BYTE, clear.data());
        } else {
            glBindTexture(GL_TEXTURE_2D, t.glyphs);
        }
        for (const auto& u : page.TakeGlyphUploads()) {
            const auto& r = u.region;
            glTexSubImage2D(GL_TEXTURE_2D, 0, r.x, r.y, r.width, r.height, GL_RED, GL_UNSIGNED_BYTE,
                            u.coverage.data());
        }
    }
    glActiveTexture(GL_TEXTURE0);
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
    glUniform1i(_uGlyphs, 1);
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
        Bind(*b.page);
        glDrawElements(
            GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
            reinterpret_cast<void*>(static_cast<std::uintptr_t>(b.firstIndex) * sizeof(std::uint32_t)));
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
}

}  // namespace Engine
