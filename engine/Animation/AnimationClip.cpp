/*
 * Builds animation clips through chained calls and samples their curves by linear interpolation.
 * AddCurve and AddEvent keep keys and events ordered by time, and Evaluate's binary search relies
 * on that order for its keys.
 */
#include "engine/Animation/AnimationClip.h"

#include <algorithm>

namespace Engine {

glm::vec3 AnimationCurve::Evaluate(float time) const {
    if (keys.empty()) return glm::vec3(0.0f);
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                       [](float t, const Keyframe& k) { return t < k.time; });
    // The checks above leave time strictly between the first and last keys, so next is never the
    // first key or the end.
    const auto prev = next - 1;
    const float span = next->time - prev->time;
    // Keys at 1 and 3 sampled at 1.5 give 0.25.
    const float f = span > 0.0f ? (time - prev->time) / span : 1.0f;
    return prev->value + (next->value - prev->value) * f;
}

AnimationClip& AnimationClip::AddCurve(std::string path, AnimatedProperty property,
                                       std::vector<Keyframe> keys) {
    // Stable, so keys sharing a time keep their given order.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    _curves.push_back({std::move(path), property, std::move(keys)});
    return *this;
}

AnimationClip& AnimationClip::AddEvent(float time, std::string functionName, std::string stringParameter) {
    AnimationEvent e{std::clamp(time, 0.0f, _length), std::move(functionName), std::move(stringParameter)};
    const auto at = std::upper_bound(_events.begin(), _events.end(), e.time,
                                     [](float t, const AnimationEvent& other) { return t < other.time; });
    _events.insert(at, std::move(e));
    return *this;
}

}  // namespace Engine
