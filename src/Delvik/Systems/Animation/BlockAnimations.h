#pragma once
// The per-frame motion of the map's block animations, apart from where the renderer keeps the block:
// each step answers the block's matrix (or height) for the frame, given the frame's game delta time.
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace Delvik::Systems::Animation {

// Grows a block to maxScale in half the duration, shrinks it back in the next half, holds for one
// more half, then hands back the matrix it started from.
class PulseAnimation {
public:
    PulseAnimation(const glm::mat4& start, float maxScale, float duration);

    bool Finished() const { return _time >= _duration; }
    const glm::mat4& StartMatrix() const { return _start; }
    glm::mat4 Step(float deltaTime);

private:
    glm::mat4 _start;
    glm::vec3 _scale;
    glm::vec3 _position;
    float _maxScale;
    float _duration;
    float _time = 0.0f;
    bool _growing = true;
};

// Free fall from rest under `gravity` (negative: down) until the block is below `targetY`.
class FallAnimation {
public:
    FallAnimation(float startY, float targetY, float gravity)
        : _y(startY), _target(targetY), _gravity(gravity) {}

    bool Falling() const { return _y >= _target; }
    float y() const { return _y; }
    float targetY() const { return _target; }
    // Advances one frame; answers how far the block moved (negative: down).
    float Step(float deltaTime);

private:
    float _y;
    float _target;
    float _gravity;
    float _velocity = 0.0f;
};

}  // namespace Delvik::Systems::Animation
