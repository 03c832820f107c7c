#pragma once
// Small builders the scene's screens share: a placed rectangle and a picture on it.
#include "engine/Core/SceneObject.h"
#include "engine/UI/Graphic.h"
#include "engine/UI/RectTransform.h"

#include <glm/glm.hpp>

#include <string>

namespace Delvik::Scene {

// A new UI rectangle under `parent`, anchored, pivoted, placed and sized.
Engine::RectTransform& Node(Engine::SceneObject& parent, const std::string& name, glm::vec2 anchorMin,
                            glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 position, glm::vec2 size);
// The same with one anchor point.
Engine::RectTransform& Node(Engine::SceneObject& parent, const std::string& name, glm::vec2 anchor,
                            glm::vec2 pivot, glm::vec2 position, glm::vec2 size);

// A sprite on `r`: nine-sliced panels stretch, icons keep their aspect; `hit` makes it take the pointer.
Engine::Image& Picture(Engine::RectTransform& r, const std::string& sprite, bool sliced, bool hit = false);

}  // namespace Delvik::Scene
