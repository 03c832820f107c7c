#pragma once
// Position, rotation and scale of a scene object relative to its parent.
//
// A watched transform (the UI watches the objects it draws) reports every change of its fields, and of
// its object's place in the hierarchy or its destruction, to the one listener, so that what was drawn
// from it can be redrawn; unwatched transforms pay a flag test.
//
// A change of the pose or of the parent also stamps the transform from one clock shared by all
// transforms, so that whoever keeps something worked out from a world pose can note the clock and later
// ask, without any matrix work, whether the transform or one of its parents has moved since.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>

namespace Engine {

class SceneObject;

class Transform {
public:
    explicit Transform(SceneObject& owner) : _owner(owner) {}

    SceneObject& sceneObject() const { return _owner; }
    Transform* parent() const;

    const glm::vec3& localPosition() const { return _localPosition; }
    const glm::quat& localRotation() const { return _localRotation; }
    const glm::vec3& localScale() const { return _localScale; }
    void SetLocalPosition(const glm::vec3& p) {
        _localPosition = p;
        NotifyMoved();
    }
    void SetLocalRotation(const glm::quat& r) {
        _localRotation = r;
        NotifyMoved();
    }
    void SetLocalScale(const glm::vec3& s) {
        _localScale = s;
        NotifyMoved();
    }
    void SetLocalEulerAngles(const glm::vec3& degrees);

    glm::mat4 LocalMatrix() const;
    glm::mat4 LocalToWorldMatrix() const;
    glm::mat4 WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }

    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 lossyScale() const;
    void SetPosition(const glm::vec3& world);
    void SetRotation(const glm::quat& world);

    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;

    using Listener = void (*)(SceneObject&);
    static void SetListener(Listener listener) { _listener = listener; }
    bool watched() const { return _watched; }
    void SetWatched(bool watched) { _watched = watched; }
    // Something drawn from the object changed (its place among its siblings, its destruction).
    void NotifyChanged() const {
        if (_watched && _listener) _listener(_owner);
    }
    // The pose or the parent changed: stamped, then as NotifyChanged.
    void NotifyMoved() {
        _stamp = ++_clock;
        NotifyChanged();
    }

    // The clock now: a stamp to hand to MovedSince later.
    static std::uint64_t clock() { return _clock; }
    // Whether this transform or any of its parents moved after `stamp` was read from clock(): when
    // not, its world pose is what it was then.
    bool MovedSince(std::uint64_t stamp) const;

private:
    static inline Listener _listener = nullptr;
    static inline std::uint64_t _clock = 0;
    SceneObject& _owner;
    bool _watched = false;
    std::uint64_t _stamp = 0;
    glm::vec3 _localPosition{0.0f};
    glm::quat _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _localScale{1.0f};
};

}  // namespace Engine
