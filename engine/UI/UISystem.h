#pragma once
// The UI's frame: before Update it brings the canvases in line with the screen, rebuilds marked layouts
// and routes pointer input; in the UI render pass (after the 3D scene) it turns every canvas, then the
// immediate-mode labels, into one vertex list cut into as few draw batches as the atlas pages and the
// masks allow, and draws them through OpenGL when a GL backend is in use.
#include "engine/UI/Graphic.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace Engine {

class Runtime;

class UISystem {
public:
    struct Batch {
        enum class Mode { Draw, MaskIn, MaskOut };
        const AtlasPage* page = nullptr;
        std::uint32_t firstIndex = 0;
        std::uint32_t indexCount = 0;
        Mode mode = Mode::Draw;
        int stencil = 0;  // the mask depth the batch is tested against
    };
    struct DrawList {
        std::vector<UIVertex> vertices;  // screen pixels
        std::vector<std::uint32_t> indices;
        std::vector<Batch> batches;
        void Clear() {
            vertices.clear();
            indices.clear();
            batches.clear();
        }
    };

    // Hooks the UI into the current Runtime (every UI component calls it when enabled).
    static void EnsureHooked();
    static void Attach(Runtime& runtime);

    static glm::vec2 ScreenSize();
    static float ScreenDpi();
    // While drawing, the canvas scale factor (screen pixels per canvas unit), so text rasterises at
    // the size it shows.
    static float CurrentPixelScale();

    // The frame's input step (the Runtime calls it before Update).
    static void PreUpdate();
    // Builds the frame's draw list from every active canvas and the immediate-mode labels.
    static const DrawList& BuildDrawList();
    static const DrawList& lastDrawList();
    // Draw calls the last built list needs.
    static int DrawCallCount();
};

}  // namespace Engine
