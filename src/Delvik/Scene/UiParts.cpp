#include "Delvik/Scene/UiParts.h"

#include "engine/UI/Sprite.h"

namespace Delvik::Scene {

Engine::RectTransform& Node(Engine::SceneObject& parent, const std::string& name, glm::vec2 anchorMin,
                            glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 position, glm::vec2 size) {
    auto& r = Engine::CreateUIObject(name, parent);
    r.SetAnchors(anchorMin, anchorMax);
    r.SetPivot(pivot);
    r.SetAnchoredPosition(position);
    r.SetSizeDelta(size);
    return r;
}

Engine::RectTransform& Node(Engine::SceneObject& parent, const std::string& name, glm::vec2 anchor,
                            glm::vec2 pivot, glm::vec2 position, glm::vec2 size) {
    return Node(parent, name, anchor, anchor, pivot, position, size);
}

Engine::Image& Picture(Engine::RectTransform& r, const std::string& sprite, bool sliced, bool hit) {
    auto* image = r.sceneObject().AddComponent<Engine::Image>();
    image->SetSprite(Engine::Sprite::Load(sprite));
    image->type = sliced ? Engine::Image::Type::Sliced : Engine::Image::Type::Simple;
    image->preserveAspect = !sliced;
    image->raycastTarget = hit;
    return *image;
}

}  // namespace Delvik::Scene
