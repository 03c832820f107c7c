#pragma once
// A view of the scene from its object's transform: the camera looks along the transform's forward (+Z),
// with +Y up and +X to the right of the picture. Orthographic by default (orthographicSize is half the
// visible height in world units); the aspect follows the Screen. The main camera is the first enabled
// camera on an active object, in the order they were enabled. Screen points are pixels with the origin
// at the bottom-left corner.
#include "engine/Core/Component.h"
#include "engine/Core/Geometry.h"
#include "engine/Render/RenderBackend.h"

#include <glm/glm.hpp>

namespace Engine {

class Camera : public Component {
public:
    bool orthographic = true;
    float orthographicSize = 5.0f;
    float fieldOfView = 60.0f;  // vertical, degrees, perspective only
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    glm::vec4 backgroundColor{0.11f, 0.13f, 0.18f, 1.0f};

    // The main camera of the active scene, or nullptr.
    static Camera* main();

    float aspect() const;
    int pixelWidth() const;
    int pixelHeight() const;

    glm::mat4 worldToCameraMatrix() const;  // the view matrix (GL convention: looks down -Z)
    glm::mat4 projectionMatrix() const;
    ViewData viewData() const;

    // The ray from the near plane through a screen point (pixels, bottom-left origin; z ignored).
    Ray ScreenPointToRay(const glm::vec3& screenPoint) const;
    // Screen pixels (bottom-left origin) and, in z, the distance in front of the camera.
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screenPoint) const;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

// A rotation whose forward (+Z) is `forward` and whose up is as near `up` as it can be.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = glm::vec3(0.0f, 1.0f, 0.0f));

}  // namespace Engine
