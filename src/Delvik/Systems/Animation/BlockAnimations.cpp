/*
 * Advances a block's pulse and fall by the frame's delta time, keeping clock, phase, height and
 * speed in the objects between steps.
 */
#include "Delvik/Systems/Animation/BlockAnimations.h"

#include <algorithm>

namespace Delvik::Systems::Animation {

PulseAnimation::PulseAnimation(const glm::mat4& start, float maxScale, float duration)
    : _start(start),
      _scale(start[0].x, start[1].y, start[2].z),
      _position(start[3]),
      _maxScale(maxScale),
      _duration(duration) {}

glm::mat4 PulseAnimation::Step(float deltaTime) {
    _time += deltaTime;
    const float r = _time / (_duration * 0.5f);
    const float t = std::clamp(r, 0.0f, 1.0f);
    const float factor = _growing ? 1.0f + t * (_maxScale - 1.0f) : _maxScale + t * (1.0f - _maxScale);
    // Restarting the clock gives the shrink its own half: with duration 1 and maxScale 1.2, a
    // clock of 0.25 gives factor 1.1 in either phase.
    if (_growing && r >= 1.0f) {
        _growing = false;
        _time = 0.0f;
    }
    glm::mat4 m(1.0f);
    m[0].x = _scale.x * factor;
    m[1].y = _scale.y * factor;
    m[2].z = _scale.z * factor;
    m[3] = glm::vec4(_position, 1.0f);
    return m;
}

float FallAnimation::Step(float deltaTime) {
    // Speed changes before height, so from rest under gravity -10, steps of 0.1 move the block
    // -0.1, then -0.2.
    _velocity += _gravity * deltaTime;
    const float move = _velocity * deltaTime;
    _y += move;
    return move;
}

}  // namespace Delvik::Systems::Animation
