#pragma once
// Small builders the scene's screens share: a placed rectangle, a picture and a caption on it, and the
// assembly of an object whose components must wake with their fields set.
#include "Delvik/Scene/Style.h"

#include "engine/Core/SceneObject.h"
#include "engine/UI/Graphic.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Text.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>

namespace Delvik::Scene {

// Where a rectangle's corners hang in its parent, as fractions of the parent's size.
struct Anchors {
    glm::vec2 min{0.5f};
    glm::vec2 max{0.5f};
};

namespace Anchor {
// Points.
inline constexpr Anchors Centre{{0.5f, 0.5f}, {0.5f, 0.5f}};
inline constexpr Anchors Top{{0.5f, 1.0f}, {0.5f, 1.0f}};
inline constexpr Anchors Bottom{{0.5f, 0.0f}, {0.5f, 0.0f}};
inline constexpr Anchors Left{{0.0f, 0.5f}, {0.0f, 0.5f}};
inline constexpr Anchors Right{{1.0f, 0.5f}, {1.0f, 0.5f}};
inline constexpr Anchors TopLeft{{0.0f, 1.0f}, {0.0f, 1.0f}};
inline constexpr Anchors TopRight{{1.0f, 1.0f}, {1.0f, 1.0f}};
inline constexpr Anchors BottomLeft{{0.0f, 0.0f}, {0.0f, 0.0f}};
inline constexpr Anchors BottomRight{{1.0f, 0.0f}, {1.0f, 0.0f}};
// Spans.
inline constexpr Anchors Fill{{0.0f, 0.0f}, {1.0f, 1.0f}};
inline constexpr Anchors TopEdge{{0.0f, 1.0f}, {1.0f, 1.0f}};
inline constexpr Anchors BottomEdge{{0.0f, 0.0f}, {1.0f, 0.0f}};
inline constexpr Anchors LeftEdge{{0.0f, 0.0f}, {0.0f, 1.0f}};
inline constexpr Anchors TopHalf{{0.0f, 0.5f}, {1.0f, 1.0f}};
inline constexpr Anchors BottomHalf{{0.0f, 0.0f}, {1.0f, 0.5f}};
inline constexpr Anchors VerticalCentre{{0.5f, 0.0f}, {0.5f, 1.0f}};
}  // namespace Anchor

// The point of a rectangle that its position places, as fractions of its own size.
namespace Pivot {
inline constexpr glm::vec2 Centre{0.5f, 0.5f};
inline constexpr glm::vec2 Top{0.5f, 1.0f};
inline constexpr glm::vec2 Bottom{0.5f, 0.0f};
inline constexpr glm::vec2 Left{0.0f, 0.5f};
inline constexpr glm::vec2 Right{1.0f, 0.5f};
inline constexpr glm::vec2 TopLeft{0.0f, 1.0f};
inline constexpr glm::vec2 TopRight{1.0f, 1.0f};
inline constexpr glm::vec2 BottomLeft{0.0f, 0.0f};
inline constexpr glm::vec2 BottomRight{1.0f, 0.0f};
}  // namespace Pivot

// A rectangle's placement: its anchors, its pivot, the pivot's offset from the anchors and its size
// beyond the anchors' span (for a span, a negative size insets it).
struct Box {
    Anchors anchors = Anchor::Centre;
    glm::vec2 pivot = Pivot::Centre;
    glm::vec2 position{0.0f};
    glm::vec2 size{0.0f};
};

// Places an existing rectangle.
void Place(Engine::RectTransform& r, const Box& box);
// A new UI rectangle under `parent`.
Engine::RectTransform& Node(Engine::SceneObject& parent, const std::string& name, const Box& box);

// A sprite on `r`: nine-sliced panels stretch, icons keep their aspect; `hit` makes it take the pointer.
Engine::Image& Picture(Engine::RectTransform& r, const std::string& sprite, bool sliced, bool hit = false);
// The same with a sprite in hand (the game's icons come from their loaders).
Engine::Image& Picture(Engine::RectTransform& r, std::shared_ptr<Engine::Sprite> sprite, bool sliced,
                       bool hit = false);

// A label on `r` in `look`; with a term, the label follows the language.
Engine::Text& Caption(Engine::RectTransform& r, const Style::TextLook& look, const std::string& term = "");

// Builds under an inactive object so that every component wakes with its fields set.
template <typename F>
Engine::SceneObject& Assemble(Engine::SceneObject& object, F&& build) {
    object.SetActive(false);
    build(object);
    object.SetActive(true);
    return object;
}

}  // namespace Delvik::Scene
