/*
 * Turns text labels into textured quads through a queue shared by the whole program. RunClients
 * empties the queue and calls OnGUI on the eligible registered clients, whose Label calls refill
 * it; Emit then lays out the queued texts and writes their glyphs to the sink. Emit leaves the
 * queue as it is, so RunClients has to come first for the labels to be current. Clients join and
 * leave a shared registry in their constructors and destructor, even in the middle of a run.
 */
#include "engine/UI/ImmediateGui.h"

#include "engine/Core/Log.h"
#include "engine/Core/Scene.h"
#include "engine/Core/SceneObject.h"
#include "engine/UI/Graphic.h"

#include <cmath>
#include <vector>

namespace Engine {
namespace {

struct Queued {
    Rect rect;
    std::string text;
    GuiStyle style;
};

std::vector<Queued>& Queue() {
    static std::vector<Queued> q;
    return q;
}

// Every live client. The component behind one is found on its first OnGUI (it is not yet built when the
// client registers); an entry is emptied when its client goes, and the list compacted outside a run.
struct Registered {
    ImmediateGuiClient* client = nullptr;
    Component* component = nullptr;
    bool resolved = false;
};
struct Registry {
    std::vector<Registered> list;
    bool running = false;
    bool holes = false;
};

// Built on first use, so a client constructed during static initialisation still finds a registry.
Registry& Clients() {
    static Registry registry;
    return registry;
}

}  // namespace

void ImmediateGui::Label(const Rect& topLeftRect, std::string text, const GuiStyle& style) {
    Queue().push_back({topLeftRect, std::move(text), style});
}

ImmediateGuiClient::ImmediateGuiClient() {
    Clients().list.push_back({this});
}
// A copy is a separate object and needs its own entry, so it registers like a new client.
ImmediateGuiClient::ImmediateGuiClient(const ImmediateGuiClient&) : ImmediateGuiClient() {}

ImmediateGuiClient::~ImmediateGuiClient() {
    auto& r = Clients();
    for (auto& e : r.list) {
        if (e.client == this) e = {};
    }
    // Erasing during a run would shift later entries down under the loop's index and skip one, so
    // the blank entry waits for RunClients to compact the list.
    if (r.running)
        r.holes = true;
    else
        std::erase_if(r.list, [](const Registered& e) { return !e.client; });
}

void ImmediateGui::RunClients() {
    Queue().clear();
    auto* scene = Scene::Active();
    if (!scene) return;
    auto& r = Clients();
    r.running = true;
    // By index: an OnGUI may make or destroy clients.
    for (std::size_t i = 0; i < r.list.size(); ++i) {
        auto& e = r.list[i];
        if (!e.client) continue;
        // A failed cast is remembered too: a client that is no component is cast once and then
        // passed over.
        if (!e.resolved) {
            e.component = dynamic_cast<Component*>(e.client);
            e.resolved = true;
        }
        Component* c = e.component;
        if (!c || !c->isActiveAndEnabled() || &c->sceneObject().scene() != scene) continue;
        try {
            // OnGUI may grow the list and leave `e` dangling, so nothing after this call uses it.
            // An exception is logged and the next client still runs.
            r.list[i].client->OnGUI();
        } catch (...) {
            Log::Unhandled("OnGUI", std::current_exception());
        }
    }
    r.running = false;
    if (r.holes) {
        std::erase_if(r.list, [](const Registered& e) { return !e.client; });
        r.holes = false;
    }
}

void ImmediateGui::Emit(QuadSink& sink, float screenHeight) {
    for (const auto& q : Queue()) {
        TextStyle style;
        style.font = Font::Default(false);
        style.boldFont = Font::Default(true);
        if (!style.font) return;
        style.fontSize = q.style.fontSize;
        style.alignment = q.style.alignment;
        style.wrap = q.style.wordWrap;
        style.richText = false;
        // Layout measures y upwards from the bottom: on a 600-pixel screen a label at y 10 with
        // height 20 gets its lower edge at 570.
        const Rect r{q.rect.x, screenHeight - q.rect.y - q.rect.height, q.rect.width, q.rect.height};
        const auto laid = LayoutText(q.text, style, r);
        for (const auto& g : laid.glyphs) {
            const int px = Font::PixelSizeFor(g.size);
            const auto& image = g.font->Rasterize(g.codepoint, px);
            if (!image.page) continue;
            // Scales the rasterized image back to the laid-out size: size 15 rasterized at 20
            // pixels gives 0.75.
            const float k = g.size / static_cast<float>(px);
            EmitQuad(sink, *image.page, g.pen + image.min * k, g.pen + image.max * k,
                     {image.uv.x, image.uv.y}, {image.uv.z, image.uv.w}, q.style.textColor);
        }
    }
}

std::size_t ImmediateGui::queuedCount() {
    return Queue().size();
}

std::vector<std::string> ImmediateGui::queuedTexts() {
    std::vector<std::string> texts;
    for (const auto& q : Queue()) texts.push_back(q.text);
    return texts;
}

}  // namespace Engine
