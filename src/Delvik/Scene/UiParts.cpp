/*
 * Turns placements and text looks into engine components: Node creates a rectangle and Place
 * positions it, then Picture or Caption adds a graphic to it. They return references into the
 * scene so that callers can adjust the result or hand it to a controller.
 */
#include "Delvik/Scene/UiParts.h"

#include "engine/UI/LocalizedText.h"
#include "engine/UI/Sprite.h"

namespace Delvik::Scene {

// Grey, like a name not listed here, gets the grey outline at the end.
glm::vec4 Style::ButtonOutline(const std::string& colour) {
    if (colour == "Green") return {0.12f, 0.35f, 0.1f, 1.0f};
    if (colour == "Blue") return {0.08f, 0.25f, 0.45f, 1.0f};
    if (colour == "Orange") return {0.5f, 0.27f, 0.02f, 1.0f};
    if (colour == "Red") return {0.45f, 0.1f, 0.07f, 1.0f};
    if (colour == "Purple") return {0.3f, 0.12f, 0.42f, 1.0f};
    return {0.3f, 0.32f, 0.36f, 1.0f};
}

// All four values are overwritten, so a field left out of the Box returns to its default: no
// position means a zero offset, not the old one.
void Place(Engine::RectTransform& r, const Box& box) {
    r.SetAnchors(box.anchors.min, box.anchors.max);
    r.SetPivot(box.pivot);
    r.SetAnchoredPosition(box.position);
    r.SetSizeDelta(box.size);
}

Engine::RectTransform& Node(Engine::SceneObject& parent, const std::string& name, const Box& box) {
    auto& r = Engine::CreateUIObject(name, parent);
    Place(r, box);
    return r;
}

Engine::Image& Picture(Engine::RectTransform& r, const std::string& sprite, bool sliced, bool hit) {
    return Picture(r, Engine::Sprite::Load(sprite), sliced, hit);
}

// A sliced picture gives up its aspect and a plain one keeps it. A plain picture that must stretch
// turns preserveAspect off afterwards, as the button's shimmer does.
Engine::Image& Picture(Engine::RectTransform& r, std::shared_ptr<Engine::Sprite> sprite, bool sliced,
                       bool hit) {
    auto* image = r.sceneObject().AddComponent<Engine::Image>();
    image->SetSprite(std::move(sprite));
    image->type = sliced ? Engine::Image::Type::Sliced : Engine::Image::Type::Simple;
    image->preserveAspect = !sliced;
    image->raycastTarget = hit;
    return *image;
}

Engine::Text& Caption(Engine::RectTransform& r, const Style::TextLook& look, const std::string& term) {
    auto* t = r.sceneObject().AddComponent<Engine::Text>();
    t->SetFontSize(look.size);
    t->SetColor(look.colour);
    t->SetAlignment(look.align);
    t->SetBold(look.bold);
    t->SetRichText(true);
    t->SetWrap(look.wrap);
    t->SetBestFit(look.minSize);
    // Lets taps through to the button or field under the text.
    t->raycastTarget = false;
    t->outlineWidth = look.outline;
    t->outlineColor = look.outlineColour;
    // The drop shadow comes with the outline and grows with it: a width of 4 puts the shadow 6
    // units down.
    if (look.outline > 0.0f) {
        t->shadowOffset = {0.0f, -look.outline * 1.5f};
        t->shadowColor = {look.outlineColour.r, look.outlineColour.g, look.outlineColour.b, 0.8f};
    }
    if (!term.empty()) r.sceneObject().AddComponent<Engine::LocalizedText>()->SetTerm(term);
    return *t;
}

}  // namespace Delvik::Scene
