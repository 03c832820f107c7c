#include "Delvik/Systems/Rendering/CameraController.h"

#include "engine/Core/SceneObject.h"
#include "engine/Core/Time.h"
#include "engine/Core/Transform.h"
#include "engine/Render/Camera.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace Delvik::Systems::Rendering {

namespace {
constexpr float DegToRad = std::numbers::pi_v<float> / 180.0f;
// A map of no size (the first frame comes before the level knows its map) still needs a direction to
// look along: the camera keeps this distance from the centre.
constexpr float MinimumDistance = 1.0f;
}  // namespace

void CameraController::Start() {
    _camera = sceneObject().GetComponent<Engine::Camera>();
    _cameraTaken = true;
    InitCameraPosition();
}

void CameraController::LateUpdate() {
    if (_camera && _camera->aspect() != _framedAspect) CalculateOrthographicSize();
}

void CameraController::SetBounds(int width, int height) {
    _bounds = {std::max(width, 0), std::max(height, 0)};
}

glm::vec3 CameraController::FootprintCentre(int depth) const {
    return {static_cast<float>(_bounds.x) * 0.5f, -static_cast<float>(depth),
            static_cast<float>(_bounds.y) * 0.5f};
}

float CameraController::FramingDistance() const {
    const float w = static_cast<float>(_bounds.x), h = static_cast<float>(_bounds.y);
    return std::sqrt(w * w + h * h);
}

glm::vec3 CameraController::CameraPosition(const glm::vec3& centre, float distance) const {
    const float d = std::max(distance, MinimumDistance);
    const float pitch = pitchAngle * DegToRad, yaw = yawAngle * DegToRad;
    return centre + glm::vec3(-std::sin(yaw) * std::cos(pitch) * d, std::sin(pitch) * d,
                              -std::cos(yaw) * std::cos(pitch) * d);
}

Engine::Task<> CameraController::SetDepth(int depth) {
    return SetDepthRoutine(Engine::Handle(this), depth);
}

Engine::Task<> CameraController::SetDepthRoutine(Engine::Handle<CameraController> self, int depth) {
    if (!self) throw Engine::OperationCanceled();
    if (!self->_cameraTaken) {
        // A token of our own: the map change may come from inside some other component's routine, and
        // that routine ending must not drop the camera's move.
        const Engine::CancellationSource unowned;
        auto taken = Engine::WaitUntil([self] { return !self || self->_cameraTaken; },
                                       std::numeric_limits<double>::infinity(), unowned.Token());
        co_await taken;
        if (!self) throw Engine::OperationCanceled();
    }
    self->ApplyDepth(depth);
}

void CameraController::ApplyDepth(int depth) {
    const int target = depthOffset + depth;
    if (target == _depth) return;
    const int previous = _depth;
    _depth = target;
    // A glide still running towards the old depth would pull a snap back: it stops either way.
    _moveCoroutine.Stop();
    _moveCoroutine = {};
    if (previous == 0) {
        InitCameraPosition();
        return;
    }
    _moveCoroutine = StartRoutine(&CameraController::SmoothMoveCamera);
}

void CameraController::InitCameraPosition() {
    const glm::vec3 centre = FootprintCentre(_depth);
    const glm::vec3 position = CameraPosition(centre, FramingDistance());
    transform().SetPosition(position);
    transform().SetRotation(Engine::LookRotation(centre - position));
    CalculateOrthographicSize();
}

void CameraController::CalculateOrthographicSize() {
    if (!_camera || !_camera->orthographic) return;
    _framedAspect = _camera->aspect();
    const float size = (2.0f * padding + FramingDistance()) / (2.0f * _camera->aspect());
    // No map and no padding frame nothing: keep a size the projection can use.
    if (size > 0.0f && std::isfinite(size)) _camera->orthographicSize = size;
}

Engine::Task<> CameraController::SmoothMoveCamera(Engine::Handle<CameraController> self) {
    const glm::vec3 centre = self->FootprintCentre(self->_depth);
    const glm::vec3 target = self->CameraPosition(centre, self->FramingDistance());
    const glm::quat targetRotation = Engine::LookRotation(centre - target);
    const glm::vec3 startPosition = self->transform().position();
    const glm::quat startRotation = self->transform().rotation();
    float elapsed = 0.0f;
    while (elapsed < self->moveDuration) {
        elapsed += Engine::Time::deltaTime();
        const float t = std::clamp(elapsed / self->moveDuration, 0.0f, 1.0f);
        self->transform().SetPosition(startPosition + (target - startPosition) * t);
        self->transform().SetRotation(glm::slerp(startRotation, targetRotation, t));
        co_await Engine::NextFrame();
    }
    self->transform().SetPosition(target);
    self->transform().SetRotation(targetRotation);
    self->_moveCoroutine = {};
}

}  // namespace Delvik::Systems::Rendering
