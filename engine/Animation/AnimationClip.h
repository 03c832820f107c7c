#pragma once
// An animation clip: a length, a loop flag, keyframed curves on the local position, rotation (Euler
// degrees) or scale of the animator's object or of a child by path ("" is the object itself, "a/b" a
// descendant), and named events at times within the clip. Keys are interpolated linearly and held past
// the ends. Clips are shared, immutable once handed to a controller.
#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace Engine {

enum class AnimatedProperty { LocalPosition, LocalEulerAngles, LocalScale };

struct Keyframe {
    float time = 0.0f;
    glm::vec3 value{0.0f};
};

struct AnimationCurve {
    std::string path;
    AnimatedProperty property = AnimatedProperty::LocalPosition;
    std::vector<Keyframe> keys;  // by time
    glm::vec3 Evaluate(float time) const;
};

// A named event: the receivers on the animator's object get the function name and the text argument.
struct AnimationEvent {
    float time = 0.0f;
    std::string functionName;
    std::string stringParameter;
};

class AnimationClip {
public:
    AnimationClip() = default;
    AnimationClip(std::string name, float length, bool loop)
        : _name(std::move(name)), _length(length), _loop(loop) {}

    const std::string& name() const { return _name; }
    float length() const { return _length; }
    bool loop() const { return _loop; }
    const std::vector<AnimationCurve>& curves() const { return _curves; }
    const std::vector<AnimationEvent>& events() const { return _events; }  // by time

    AnimationClip& AddCurve(std::string path, AnimatedProperty property, std::vector<Keyframe> keys);
    // Events past the length are clamped to it.
    AnimationClip& AddEvent(float time, std::string functionName, std::string stringParameter = {});

private:
    std::string _name;
    float _length = 0.0f;
    bool _loop = false;
    std::vector<AnimationCurve> _curves;
    std::vector<AnimationEvent> _events;
};

}  // namespace Engine
