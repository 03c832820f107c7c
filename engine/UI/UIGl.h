#pragma once
// Draws a UI draw list with OpenGL: one shader, one vertex buffer (uploaded again when the list's
// revision changes), each atlas page as two textures (its colour image and its glyph coverage, sent again
// only where they changed). Premultiplied alpha; depth test and culling off. Needs a current GL context
// for its whole life.
#include "engine/UI/UISystem.h"

#include <memory>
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
    struct PageTextures {
        std::weak_ptr<const AtlasPage> page;
        unsigned color = 0, glyphs = 0;
    };
    // Binds the page's images to units 0 and 1, sending what changed since the last draw.
    void Bind(const AtlasPage& page);

    unsigned _program = 0, _vao = 0, _vbo = 0, _ebo = 0;
    int _uScreen = -1, _uTex = -1, _uGlyphs = -1;
    std::uint64_t _uploadedRevision = 0;
    std::unordered_map<std::uint64_t, PageTextures> _pages;
};

}  // namespace Engine
