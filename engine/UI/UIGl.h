#pragma once
// Draws a UI draw list with OpenGL: one shader, one vertex buffer (uploaded again when the list's
// revision changes), the atlas pages as textures (uploaded again when their pixels change). Premultiplied
// alpha; depth test and culling off. Needs a current GL context for its whole life.
#include "engine/UI/UISystem.h"

#include <unordered_map>

namespace Engine {

class UIGl {
public:
    UIGl();
    ~UIGl();
    UIGl(const UIGl&) = delete;
    UIGl& operator=(const UIGl&) = delete;

    void Draw(const UISystem::DrawList& list, int width, int height);

private:
    struct PageTexture {
        unsigned name = 0;
        std::uint64_t version = 0;
    };
    unsigned Texture(const AtlasPage& page);

    unsigned _program = 0, _vao = 0, _vbo = 0, _ebo = 0;
    int _uScreen = -1, _uTex = -1;
    std::uint64_t _uploadedRevision = 0;
    std::unordered_map<std::uint64_t, PageTexture> _pages;
};

}  // namespace Engine
