#include "engine/UI/ImmediateGui.h"

#include "engine/Core/Log.h"
#include "engine/Core/Scene.h"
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

// The scene's clients, searched again only when its components change.
struct Clients {
    const Scene* scene = nullptr;
    std::uint64_t revision = 0;
    std::vector<std::pair<Handle<Component>, ImmediateGuiClient*>> list;
};

Clients& Known() {
    static Clients clients;
    return clients;
}

}  // namespace

void ImmediateGui::Label(const Rect& topLeftRect, std::string text, const GuiStyle& style) {
    Queue().push_back({topLeftRect, std::move(text), style});
}

void ImmediateGui::RunClients() {
    Queue().clear();
    auto* scene = Scene::Active();
    if (!scene) return;
    auto& known = Known();
    if (known.scene != scene || known.revision != scene->componentRevision()) {
        known.scene = scene;
        known.revision = scene->componentRevision();
        known.list.clear();
        for (auto* client : scene->FindObjectsOfType<ImmediateGuiClient>(true)) {
            if (auto* c = dynamic_cast<Component*>(client)) known.list.emplace_back(c, client);
        }
    }
    for (const auto& [handle, client] : known.list) {
        auto* c = handle.Get();
        if (!c || !c->isActiveAndEnabled()) continue;
        try {
            client->OnGUI();
        } catch (...) {
            Log::Unhandled("OnGUI", std::current_exception());
        }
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
        const Rect r{q.rect.x, screenHeight - q.rect.y - q.rect.height, q.rect.width, q.rect.height};
        const auto laid = LayoutText(q.text, style, r);
        for (const auto& g : laid.glyphs) {
            const int px = Font::PixelSizeFor(g.size);
            const auto& image = g.font->Rasterize(g.codepoint, px);
            if (!image.page) continue;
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
