/*
 * Converts between world space and game-area pixels, and tracks the enabled cameras so that main
 * can answer the first. Sizes are read from Screen on each call, so a resize needs no update here.
 * WorldToScreenPoint goes through the view and projection matrices, while ScreenPointToRay derives
 * the inverse from the transform's axes; a change to one projection path must be matched in the
 * other.
 */
#include "engine/Render/Camera.h"

#include "engine/Core/SceneObject.h"
#include "engine/Platform/Screen.h"
#include "engine/Render/Graphics.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Engine {
namespace {
// Holds plain pointers that own nothing: OnDisable must remove a camera before it is destroyed.
std::vector<Camera*>& EnabledCameras() {
    static std::vector<Camera*> cameras;
    return cameras;
}

glm::vec3 Forward(const glm::quat& q) {
    return q * glm::vec3(0.0f, 0.0f, 1.0f);
}
glm::vec3 Right(const glm::quat& q) {
    return q * glm::vec3(1.0f, 0.0f, 0.0f);
}
glm::vec3 Up(const glm::quat& q) {
    return q * glm::vec3(0.0f, 1.0f, 0.0f);
}
}  // namespace

Camera* Camera::main() {
    const auto& cameras = EnabledCameras();
    return cameras.empty() ? nullptr : cameras.front();
}

void Camera::OnEnable() {
    EnabledCameras().push_back(this);
    Graphics::EnsureHooked();
}

void Camera::OnDisable() {
    std::erase(EnabledCameras(), this);
}

int Camera::pixelWidth() const {
    return Screen::width();
}
int Camera::pixelHeight() const {
    return Screen::height();
}
float Camera::aspect() const {
    // Screen raises sizes to at least one pixel, so the height is never zero.
    return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight());
}

glm::mat4 Camera::worldToCameraMatrix() const {
    // Only position and rotation are used, so scaling the object does not stretch the picture.
    const auto& t = transform();
    glm::mat4 world = glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    // Our cameras look along +Z; GL's eye space looks down -Z.
    return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(world);
}

glm::mat4 Camera::projectionMatrix() const {
    if (orthographic) {
        // At size 5 on 540 x 960, w is 2.8125, so the view spans 5.625 by 10 units.
        const float h = orthographicSize, w = orthographicSize * aspect();
        return glm::ortho(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    return glm::perspective(glm::radians(fieldOfView), aspect(), nearClipPlane, farClipPlane);
}

ViewData Camera::viewData() const {
    ViewData v;
    v.view = worldToCameraMatrix();
    v.projection = projectionMatrix();
    v.viewProjection = v.projection * v.view;
    v.cameraPosition = transform().position();
    return v;
}

Ray Camera::ScreenPointToRay(const glm::vec3& screenPoint) const {
    const auto& t = transform();
    const glm::quat q = t.rotation();
    const glm::vec3 pos = t.position(), fwd = Forward(q), right = Right(q), up = Up(q);
    // Maps pixels to -1..1 across the game area: on a width of 540, x = 270 gives 0.
    const float nx = 2.0f * screenPoint.x / static_cast<float>(pixelWidth()) - 1.0f;
    const float ny = 2.0f * screenPoint.y / static_cast<float>(pixelHeight()) - 1.0f;
    if (orthographic) {
        const glm::vec3 origin = pos + right * (nx * orthographicSize * aspect()) +
                                 up * (ny * orthographicSize) + fwd * nearClipPlane;
        return Ray{origin, fwd};
    }
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    const glm::vec3 dir = glm::normalize(fwd + right * (nx * tanHalf * aspect()) + up * (ny * tanHalf));
    // Off-centre directions lean away from forward, so dividing by the cosine puts the origin on
    // the near plane and not on a sphere around the camera.
    return Ray{pos + dir * (nearClipPlane / glm::dot(dir, fwd)), dir};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    const glm::vec4 clip = projectionMatrix() * worldToCameraMatrix() * glm::vec4(world, 1.0f);
    // In perspective, w is zero for a point level with the camera; the tiny substitute avoids
    // dividing by zero.
    const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    const glm::vec3 ndc = glm::vec3(clip) / w;
    const auto& t = transform();
    // Depth is measured along forward, not taken from ndc.z, so ScreenToWorldPoint can reverse it.
    // It is negative behind the camera.
    const float depth = glm::dot(world - t.position(), Forward(t.rotation()));
    return {(ndc.x * 0.5f + 0.5f) * static_cast<float>(pixelWidth()),
            (ndc.y * 0.5f + 0.5f) * static_cast<float>(pixelHeight()), depth};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screenPoint) const {
    const Ray ray = ScreenPointToRay(screenPoint);
    const glm::vec3 fwd = Forward(transform().rotation());
    // z is the distance in front of the camera, as WorldToScreenPoint answers it.
    const float along = screenPoint.z - glm::dot(ray.origin - transform().position(), fwd);
    return ray.origin + ray.direction * (along / glm::dot(ray.direction, fwd));
}

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
    const float len = glm::length(forward);
    // A forward too short to give a direction yields the identity rotation.
    if (len < 1e-6f) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    const glm::vec3 z = forward / len;
    glm::vec3 x = glm::cross(up, z);
    // When up is parallel to forward the cross product vanishes, so a world axis stands in.
    // Looking straight up, z.y is 1 and the X axis is chosen.
    if (glm::length(x) < 1e-6f)
        x = glm::cross(std::abs(z.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0), z);
    x = glm::normalize(x);
    // Needs no normalising, since z and x are perpendicular unit vectors.
    const glm::vec3 y = glm::cross(z, x);
    return glm::quat_cast(glm::mat3(x, y, z));
}

}  // namespace Engine
