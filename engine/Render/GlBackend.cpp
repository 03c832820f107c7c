/*
 * Draws instanced triangle meshes with OpenGL through one shader program, and reads the finished
 * picture back. BeginFrame clears the window, SetView stores camera and light, and
 * DrawMeshInstanced then sets its GL state, fills the shared instance buffers and draws. Upload
 * and TextureName look up GPU copies by id and compare versions, so an unchanged mesh or texture
 * costs one map lookup. SetView must come before the draws it is meant for, since they read the
 * stored view.
 */
#include "engine/Render/GlBackend.h"
#include "engine/Platform/Screen.h"
#include "engine/Render/GlProgram.h"

#include "engine/Core/Log.h"

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace Engine {
namespace {

// The next mip level of straight RGBA rows: each pixel the rounded mean of the 2 x 2 it covers (an edge
// row or column of an odd size is repeated).
std::vector<std::uint8_t> HalfSize(const std::uint8_t* rgba, int w, int h, int& w2, int& h2) {
    w2 = std::max(1, w / 2);
    h2 = std::max(1, h / 2);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(w2) * h2 * 4);
    for (int y = 0; y < h2; ++y) {
        // The clamp matters when a side is 1: with h = 1, y1 would be row 1, and min brings it
        // back to row 0.
        const int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
        for (int x = 0; x < w2; ++x) {
            const int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
            for (int c = 0; c < 4; ++c) {
                auto at = [&](int px, int py) {
                    return rgba[(static_cast<std::size_t>(py) * w + px) * 4 + c];
                };
                const unsigned sum = at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1);
                // Adding 2 rounds to the nearest: 0, 0, 255 and 255 sum to 510, and 512 / 4 gives
                // 128. The largest result, 1022 / 4, is 255 and still fits a byte.
                out[(static_cast<std::size_t>(y) * w2 + x) * 4 + c] =
                    static_cast<std::uint8_t>((sum + 2) / 4);
            }
        }
    }
    return out;
}

// Kept within what GLSL 3.30 and GLSL ES 3.00 share; the header line differs.
constexpr const char* VertexBody = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in mat4 i_model;
layout(location = 7) in vec4 i_color;
uniform mat4 u_viewProjection;
uniform vec3 u_lightDirection;
uniform vec3 u_lightColor;
uniform vec3 u_ambient;
uniform int u_lit;
out vec2 v_uv;
out vec4 v_tint;
void main() {
    gl_Position = u_viewProjection * (i_model * vec4(a_position, 1.0));
    vec3 light = vec3(1.0);
    if (u_lit == 1) {
        vec3 n = normalize(mat3(i_model) * a_normal);
        light = u_ambient + u_lightColor * max(dot(n, -u_lightDirection), 0.0);
    }
    v_uv = a_uv;
    v_tint = vec4(light, 1.0) * i_color;
}
)";

constexpr const char* FragmentBody = R"(
in vec2 v_uv;
in vec4 v_tint;
uniform sampler2D u_mainTex;
uniform vec4 u_color;
out vec4 o_color;
void main() {
    o_color = texture(u_mainTex, v_uv) * u_color * v_tint;
}
)";

}  // namespace

GlBackend::GlBackend() {
    // BuildProgram answers 0 on failure; the locations then keep their -1 and DrawMeshInstanced
    // returns before using them.
    _program = Gl::BuildProgram("Block", VertexBody, FragmentBody);
    if (_program) {
        _uViewProjection = glGetUniformLocation(_program, "u_viewProjection");
        _uLightDirection = glGetUniformLocation(_program, "u_lightDirection");
        _uLightColor = glGetUniformLocation(_program, "u_lightColor");
        _uAmbient = glGetUniformLocation(_program, "u_ambient");
        _uLit = glGetUniformLocation(_program, "u_lit");
        _uColor = glGetUniformLocation(_program, "u_color");
        _uMainTex = glGetUniformLocation(_program, "u_mainTex");
    }
    glGenBuffers(1, &_instanceVbo);
    glGenBuffers(1, &_colorVbo);
}

GlBackend::~GlBackend() {
    // Puts the owning context back if the compile context is still current, and covers a renderer
    // that never drew. The deletions below need the owner: vertex arrays are not shared between
    // contexts.
    Gl::ReleaseCompiler();
    for (auto& [id, m] : _meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
    }
    for (auto& [id, t] : _textures) glDeleteTextures(1, &t.name);
    glDeleteBuffers(1, &_instanceVbo);
    glDeleteBuffers(1, &_colorVbo);
    if (_program) glDeleteProgram(_program);
}

void GlBackend::BeginFrame(int width, int height, const glm::vec4& clear) {
    _width = width;
    _height = height;
    ++_frame;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The background fills the whole surface, beside the game area too.
    glViewport(0, 0, Screen::drawableWidth(), Screen::drawableHeight());
    // glClear obeys the depth mask, so with writes left off by an earlier draw the old depths
    // would stay.
    glDepthMask(GL_TRUE);
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glViewport(Screen::x(), Screen::y(), width, height);
}

void GlBackend::SetView(const ViewData& view, const LightData& light) {
    _view = view;
    _light = light;
}

GlBackend::GpuMesh* GlBackend::Upload(const std::shared_ptr<const Mesh>& mesh) {
    // A mesh seen for the first time gets an empty entry, told by its vao of 0. The pointer handed
    // back stays valid while other meshes are added, as unordered_map does not move its elements,
    // until FreeUnused erases the entry.
    auto& gpu = _meshes[mesh->id()];
    if (gpu.vao && gpu.version == mesh->version()) return &gpu;
    if (!gpu.vao) {
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vbo);
        glGenBuffers(1, &gpu.ebo);
    }
    gpu.source = mesh;
    gpu.version = mesh->version();
    const std::size_t n = mesh->positions.size();
    std::vector<float> interleaved;
    interleaved.reserve(n * 8);
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec3 p = mesh->positions[i];
        // Normals and uvs may be shorter than positions: the rest point up and take uv (0, 0).
        const glm::vec3 nr = i < mesh->normals.size() ? mesh->normals[i] : glm::vec3(0, 1, 0);
        const glm::vec2 uv = i < mesh->uvs.size() ? mesh->uvs[i] : glm::vec2(0);
        interleaved.insert(interleaved.end(), {p.x, p.y, p.z, nr.x, nr.y, nr.z, uv.x, uv.y});
    }
    // The vertex array records the attribute layout and the index buffer binding made while it is
    // bound, so a draw only has to bind it.
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)),
                 interleaved.data(), GL_STATIC_DRAW);
    constexpr GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(std::uint32_t)), mesh->indices.data(),
                 GL_STATIC_DRAW);
    // Per-instance matrix (four vec4 columns) and colour come from the shared instance buffers.
    glBindBuffer(GL_ARRAY_BUFFER, _instanceVbo);
    // A mat4 attribute fills four locations, 3 to 6: column 2 goes to location 5 at byte 32. A
    // divisor of 1 moves on once per instance instead of per vertex.
    for (int c = 0; c < 4; ++c) {
        glEnableVertexAttribArray(3 + c);
        glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                              reinterpret_cast<void*>(c * sizeof(glm::vec4)));
        glVertexAttribDivisor(3 + c, 1);
    }
    glBindBuffer(GL_ARRAY_BUFFER, _colorVbo);
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(glm::vec4), reinterpret_cast<void*>(0));
    glVertexAttribDivisor(7, 1);
    glBindVertexArray(0);
    return &gpu;
}

unsigned GlBackend::TextureName(const std::shared_ptr<const Texture>& texture) {
    const auto& t = texture ? texture : Texture::White();
    auto& gpu = _textures[t->id()];
    // This path binds nothing, so the caller has to bind the name itself.
    if (gpu.name && gpu.version == t->version()) return gpu.name;
    if (!gpu.name) glGenTextures(1, &gpu.name);
    gpu.source = t;
    gpu.version = t->version();
    glBindTexture(GL_TEXTURE_2D, gpu.name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 t->pixels().data());
    // The mip levels are made here, not by glGenerateMipmap: on a software renderer that compiles a
    // blit pipeline at the first call, some 100 ms on the frame the map first shows.
    std::vector<std::uint8_t> level;
    const std::uint8_t* from = t->pixels().data();
    // Runs down to 1 x 1, as the mipmapped filters below need the full chain: 8 x 2 gives 4 x 1, 2
    // x 1 and 1 x 1.
    for (int w = t->width(), h = t->height(), mip = 1; w > 1 || h > 1; ++mip) {
        int w2 = 0, h2 = 0;
        // HalfSize reads the previous level through from while it fills a new vector; the
        // assignment then drops the old one, so from must be set again before the next round.
        level = HalfSize(from, w, h, w2, h2);
        glTexImage2D(GL_TEXTURE_2D, mip, GL_RGBA8, w2, h2, 0, GL_RGBA, GL_UNSIGNED_BYTE, level.data());
        from = level.data();
        w = w2;
        h = h2;
    }
    // Filter and wrap modes are read only on an upload, so a change to them shows after the next
    // version change.
    const bool point = t->filterMode == FilterMode::Point;
    // Pixel art stays crisp up close; far away the mip levels keep it from sparkling.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    point ? GL_NEAREST_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_LINEAR);
    const GLint wrap = t->wrapMode == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return gpu.name;
}

void GlBackend::DrawMeshInstanced(const std::shared_ptr<const Mesh>& mesh, int subMesh,
                                  const std::shared_ptr<const Material>& material,
                                  std::span<const glm::mat4> matrices, std::span<const glm::vec4> colors) {
    if (!_program || !mesh || !material || matrices.empty() || mesh->indices.empty()) return;
    const auto range = mesh->subMesh(static_cast<std::size_t>(subMesh));
    if (range.indexCount == 0) return;
    Gl::ReleaseCompiler();  // the programs of start-up are built: the compiler's memory goes before drawing
    GpuMesh* gpu = Upload(mesh);
    glUseProgram(_program);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    // Our view mirrors GL's handedness (see Camera), so outward faces wind clockwise on screen.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    // The material's alpha alone decides on blending; alpha in the texture or an instance colour
    // does not turn it on.
    if (material->color.a < 1.0f) {
        glEnable(GL_BLEND);
        // Alpha has its own factors so that an opaque target stays opaque: 0.5 over 1 gives 0.5 +
        // 1 x 0.5 = 1, where the colour factors would give 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
    glUniformMatrix4fv(_uViewProjection, 1, GL_FALSE, glm::value_ptr(_view.viewProjection));
    glUniform3fv(_uLightDirection, 1, glm::value_ptr(_light.direction));
    glUniform3fv(_uLightColor, 1, glm::value_ptr(_light.color));
    glUniform3fv(_uAmbient, 1, glm::value_ptr(_light.ambient));
    const bool lit = !material->shader || material->shader->model() == Shader::Model::Lit;
    glUniform1i(_uLit, lit ? 1 : 0);
    glUniform4fv(_uColor, 1, glm::value_ptr(material->color));
    // Unit 0 has to be active before TextureName, which binds the texture to the active unit when
    // it uploads.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, TextureName(material->mainTexture));
    glUniform1i(_uMainTex, 0);

    glBindVertexArray(gpu->vao);
    glBindBuffer(GL_ARRAY_BUFFER, _instanceVbo);
    // The new store replaces the old under the same buffer name, so the vertex arrays still point
    // at it.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(matrices.size_bytes()), matrices.data(),
                 GL_STREAM_DRAW);
    // Whether location 7 is enabled is kept in the mesh's vertex array, so both branches set it,
    // or the last draw's choice would carry over.
    if (!colors.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, _colorVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(colors.size_bytes()), colors.data(),
                     GL_STREAM_DRAW);
        glEnableVertexAttribArray(7);
    } else {
        glDisableVertexAttribArray(7);
        glVertexAttrib4f(7, 1.0f, 1.0f, 1.0f, 1.0f);
    }
    // The offset is in bytes: indexStart 6 begins at byte 24.
    glDrawElementsInstanced(
        GL_TRIANGLES, static_cast<GLsizei>(range.indexCount), GL_UNSIGNED_INT,
        reinterpret_cast<void*>(static_cast<std::uintptr_t>(range.indexStart) * sizeof(std::uint32_t)),
        static_cast<GLsizei>(matrices.size()));
    glBindVertexArray(0);
}

void GlBackend::EndFrame() {
    if (_frame % 120 == 0) FreeUnused();
}

void GlBackend::FreeUnused() {
    // An expired source means the last shared_ptr is gone. Graphics::RenderFrame empties its queue
    // after EndFrame, so meshes queued for this frame are still held here. The GL names are
    // deleted by hand, as GpuMesh has no destructor to free them.
    std::erase_if(_meshes, [](auto& entry) {
        auto& m = entry.second;
        if (!m.source.expired()) return false;
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
        return true;
    });
    std::erase_if(_textures, [](auto& entry) {
        if (!entry.second.source.expired()) return false;
        glDeleteTextures(1, &entry.second.name);
        return true;
    });
}

// Gives the whole window surface, not just the game area, with the bottom row first as GL reads
// it.
bool GlBackend::ReadPixels(int& width, int& height, std::vector<std::uint8_t>& rgba) {
    if (_width <= 0 || _height <= 0) return false;
    width = Screen::drawableWidth();
    height = Screen::drawableHeight();
    rgba.assign(static_cast<std::size_t>(width) * height * 4, 0);
    glFinish();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // The frame is read from the back buffer, so this has to run before the window swaps.
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return glGetError() == GL_NO_ERROR;
}

}  // namespace Engine
