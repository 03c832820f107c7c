#pragma once
// The map camera: frames the map's footprint from a fixed oblique angle and follows the layer being
// dug. It snaps when it leaves the depth it starts at and glides on every other change.
#include "engine/Core/Component.h"
#include "engine/Core/Handle.h"
#include "engine/Core/Task.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Engine {
class Camera;
}

namespace Delvik::Systems::Rendering {

class CameraController : public Engine::Component {
public:
    float pitchAngle = 30.0f;   // degrees above the horizontal
    float yawAngle = 45.0f;     // degrees about the vertical axis
    float padding = 1.0f;       // world units on each side of the framed footprint
    int depthOffset = 2;        // layers between the first living layer and the one the camera centres on
    int depthLevel = 6;         // layers drawn below the first living layer
    float moveDuration = 0.1f;  // seconds of game time

    void SetBounds(int width, int height);
    // Waits for the camera's first frame, then moves; completes without waiting for a glide.
    Engine::Task<> SetDepth(int depth);
    int GetLastVisibilityLayer() const { return depthLevel + _depth - depthOffset; }

    // The layer the camera centres on and whether a glide runs (tests, tools).
    int Depth() const { return _depth; }
    bool IsMoving() const { return !_moveCoroutine.IsStopped(); }

    // The centre of the footprint at `depth`, the framing distance and the camera position for them.
    glm::vec3 FootprintCentre(int depth) const;
    float FramingDistance() const;
    glm::vec3 CameraPosition(const glm::vec3& centre, float distance) const;

protected:
    void Start() override;
    // Frames again when the screen's shape changes, so a resized window never crops the map.
    void LateUpdate() override;

private:
    static Engine::Task<> SetDepthRoutine(Engine::Handle<CameraController> self, int depth);
    void ApplyDepth(int depth);
    void InitCameraPosition();
    void CalculateOrthographicSize();
    static Engine::Task<> SmoothMoveCamera(Engine::Handle<CameraController> self);

    Engine::Handle<Engine::Camera> _camera;
    bool _cameraTaken = false;
    int _depth = 0;
    glm::ivec2 _bounds{0, 0};
    float _framedAspect = 0.0f;
    Engine::RoutineHandle _moveCoroutine;
};

}  // namespace Delvik::Systems::Rendering
