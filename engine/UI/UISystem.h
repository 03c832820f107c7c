#pragma once
// The UI's frame: before Update it brings the canvases in line with the screen, rebuilds marked layouts
// and routes pointer input; in the UI render pass (after the 3D scene) it hands over one vertex list,
// cut into as few draw batches as the atlas pages allow, and draws it through OpenGL when a GL backend is
// in use. Each canvas keeps its part of the list and each graphic its quads until a change below the
// canvas marks it (MarkDirty, called by every setter that changes what is drawn); the immediate-mode
// labels come after the canvases.
#include "engine/UI/Graphic.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace Engine {

class Canvas;
class Runtime;
class SceneObject;

class UISystem {
public:
    struct Batch {
        const AtlasPage* page = nullptr;
        std::uint32_t firstIndex = 0;
        std::uint32_t indexCount = 0;
    };
    struct DrawList {
        std::vector<UIVertex> vertices;  // screen pixels
        std::vector<std::uint32_t> indices;
        std::vector<Batch> batches;
        std::uint64_t revision = 0;  // changes whenever the contents do
        void Clear() {
            vertices.clear();
            indices.clear();
            batches.clear();
        }
        // Appends `other`, merging its first batch into the last one when they share a page.
        void Append(const DrawList& other);
    };
    // What was built again since the process started (tests of the retained geometry).
    struct Rebuilds {
        std::uint64_t canvases = 0;
        std::uint64_t graphics = 0;
        std::uint64_t lists = 0;  // the frame's whole list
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

    // Something below `object` changed how it is drawn: the canvases above it draw again.
    static void MarkDirty(const SceneObject& object);
    static Rebuilds rebuilds();
    static void CountGraphicBuild();

private:
    static void BuildCanvas(Canvas& canvas);
};

}  // namespace Engine
