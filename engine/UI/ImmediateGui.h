#pragma once
// Immediate-mode labels drawn over every canvas. Components implementing ImmediateGuiClient get OnGUI
// once per drawn frame while active and enabled in the active scene, in the order they were made; inside it,
// ImmediateGui::Label queues a text in a rectangle given in screen pixels from the top-left corner, with a
// style (size in pixels, alignment, colour). Labels are drawn last, at one pixel per unit.
#include "engine/Core/Component.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/TextLayout.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace Engine {

struct GuiStyle {
    float fontSize = 14.0f;
    TextAnchor alignment = TextAnchor::UpperLeft;
    glm::vec4 textColor{1.0f};
    bool wordWrap = false;
};

// A client registers itself for its whole life; only components get OnGUI.
class ImmediateGuiClient {
public:
    ImmediateGuiClient();
    ImmediateGuiClient(const ImmediateGuiClient&);
    ImmediateGuiClient& operator=(const ImmediateGuiClient&) { return *this; }
    virtual ~ImmediateGuiClient();
    virtual void OnGUI() = 0;
};

class QuadSink;

class ImmediateGui {
public:
    // x, y from the top-left corner of the screen, in pixels.
    static void Label(const Rect& topLeftRect, std::string text, const GuiStyle& style = {});

    // The UI system's side: runs every client's OnGUI and emits the queued labels.
    static void RunClients();
    static void Emit(QuadSink& sink, float screenHeight);
    static std::size_t queuedCount();
    // The texts queued this frame, in order (tests).
    static std::vector<std::string> queuedTexts();
};

}  // namespace Engine
