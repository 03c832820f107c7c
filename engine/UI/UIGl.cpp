/*
 * Turns a finished draw list into OpenGL calls. The constructor builds the program and a vertex
 * array that records the vertex layout; Draw sets the blend state, sends the geometry if its
 * revision is new, then walks the batches in list order. For each batch, Bind creates the page's
 * textures when needed and sends the waiting cells before the triangles that sample them are
 * drawn. The destructor reads the textures back into the pages that still exist, so it needs the
 * context as well.
 */
#include "engine/UI/UIGl.h"

#include "engine/Core/Log.h"
#include "engine/Platform/Screen.h"
#include "engine/Render/GlProgram.h"

#include <epoxy/gl.h>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace Engine {
namespace {

// Positions arrive in pixels with y up: on a screen 800 wide, x = 200 becomes 200 / 800 * 2 - 1 =
// -0.5. Colours arrive straight and are multiplied by their alpha here, to match the premultiplied
// texels and the blend function set in Draw.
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

// Both images are sampled and u picks one, so pictures and text of the same page can share a
// batch. A u of 2.25 is past the 1.5 divide and reads the glyph image at 0.25.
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
    // Without a program every name stays 0: Draw then returns at once and the destructor has
    // nothing to delete.
    if (!_program) return;
    _uScreen = glGetUniformLocation(_program, "uScreen");
    _uTex = glGetUniformLocation(_program, "uTex");
    _uGlyphs = glGetUniformLocation(_program, "uGlyphs");
    glGenVertexArrays(1, &_vao);
    glGenBuffers(1, &_vbo);
    glGenBuffers(1, &_ebo);
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    // The vertex array records the index buffer binding, so it must be bound first. The vertex
    // buffer is recorded through the attribute pointers below, which take whichever buffer is
    // bound when they are set.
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

namespace {

// The bottom `rows` rows of a texture's image, `bytes` a pixel (4 or 1), read through a framebuffer (only
// the part that cells use: the rest was never written). Empty when the image cannot be read.
std::vector<std::uint8_t> ReadRows(unsigned texture, int width, int rows, int bytes) {
    unsigned framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    std::vector<std::uint8_t> pixels;
    if (glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        // Rows are packed tightly: with the default alignment of 4, one-channel rows whose width
        // is no multiple of 4 would be padded and overrun the vector.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // GLES reads a one-channel image only as RGBA; its red is the coverage.
        const bool red = bytes == 1 && epoxy_is_desktop_gl();
        std::vector<std::uint8_t> read(static_cast<std::size_t>(width) * rows * (red ? 1 : 4));
        glReadPixels(0, 0, width, rows, red ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, read.data());
        if (bytes == 1 && !red) {
            pixels.resize(static_cast<std::size_t>(width) * rows);
            for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = read[i * 4];
        } else {
            pixels = std::move(read);
        }
    } else {
        Log::Error(
            "A UI atlas image could not be read back: the sprites and text placed so far are lost to "
            "the next renderer");
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    return pixels;
}

}  // namespace

UIGl::~UIGl() {
    for (auto& [id, t] : _pages) {
        // The GPU holds the only copy of the images: the page gets them back for whoever draws next.
        const auto page = t.page.lock();
        if (t.color) {
            // Only a page that still exists and has used rows is read back; otherwise the texture
            // is simply deleted. The read must come before the deletion.
            if (page && page->colorRows() > 0)
                page->RestoreColor(ReadRows(t.color, page->width(), page->colorRows(), 4));
            glDeleteTextures(1, &t.color);
        }
        if (t.glyphs) {
            if (page && page->glyphRows() > 0)
                page->RestoreGlyphs(ReadRows(t.glyphs, AtlasPage::GlyphSize, page->glyphRows(), 1));
            glDeleteTextures(1, &t.glyphs);
        }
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
    // The default minifying filter expects mipmaps; with only level 0 present the texture would be
    // incomplete. The new texture stays bound for the caller to fill.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return name;
}

// Binds an image of a page, made on first use, and sends it the cells written since. It is made without
// pixels: only the cells are ever written or sampled (each has a padded edge).
void Send(unsigned& texture, GLint internalFormat, GLenum format, int width, int height,
          const std::vector<AtlasPage::Upload>& uploads) {
    // The name is written back through the reference into the page's entry, so the next Bind finds
    // the texture and only updates it.
    if (!texture) {
        texture = NewTexture();
        if (format == GL_RED) {
            // One channel; the swizzle lets the shader read it as premultiplied white.
            const GLint white[] = {GL_RED, GL_RED, GL_RED, GL_RED};
            glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, white);
        }
        glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, format, GL_UNSIGNED_BYTE, nullptr);
    } else {
        glBindTexture(GL_TEXTURE_2D, texture);
    }
    for (const auto& u : uploads) {
        const auto& r = u.region;
        glTexSubImage2D(GL_TEXTURE_2D, 0, r.x, r.y, r.width, r.height, format, GL_UNSIGNED_BYTE,
                        u.pixels.data());
    }
}

}  // namespace

void UIGl::Bind(const AtlasPage& page) {
    auto& t = _pages[page.id()];
    // A new entry starts with an expired pointer. It is held weakly, so this renderer does not
    // keep a page alive.
    if (t.page.expired()) t.page = AtlasPage::Find(page.id());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The unit is chosen before Send, because binding a texture affects the active unit only.
    glActiveTexture(GL_TEXTURE0);
    if (page.hasColor()) {
        Send(t.color, GL_RGBA8, GL_RGBA, page.width(), page.height(), page.TakeColorUploads());
    }
    glActiveTexture(GL_TEXTURE1);
    if (page.hasGlyphs()) {
        Send(t.glyphs, GL_R8, GL_RED, AtlasPage::GlyphSize, AtlasPage::GlyphSize, page.TakeGlyphUploads());
    }
    glActiveTexture(GL_TEXTURE0);
}

void UIGl::Draw(const UISystem::DrawList& list, int width, int height) {
    if (!_program || list.batches.empty() || width <= 0 || height <= 0) return;
    Gl::ReleaseCompiler();  // the programs of start-up are built: the compiler's memory goes before drawing
    glViewport(Screen::x(), Screen::y(), width, height);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // The source factor is ONE because the shader's output already carries its alpha: white at
    // alpha 0.5 adds 0.5 and keeps half of what lies behind.
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    glUseProgram(_program);
    glUniform2f(_uScreen, static_cast<float>(width), static_cast<float>(height));
    glUniform1i(_uTex, 0);
    glUniform1i(_uGlyphs, 1);
    glBindVertexArray(_vao);
    // Revision 0 is the untouched, empty list, which has returned above, so a new renderer uploads
    // the first list it draws.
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
        // With a buffer bound, the pointer argument is a byte offset: firstIndex 12 starts at byte
        // 48.
        glDrawElements(
            GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
            reinterpret_cast<void*>(static_cast<std::uintptr_t>(b.firstIndex) * sizeof(std::uint32_t)));
    }
    glBindVertexArray(0);
    // Depth writes go back on, as a later depth clear would otherwise have no effect. The other
    // states stay as set here.
    glDepthMask(GL_TRUE);
}

}  // namespace Engine
