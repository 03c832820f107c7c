#pragma once
// Position, rotation and scale of a scene object relative to its parent.
//
// A watched transform (the UI watches the objects it draws) reports every change of its fields, and of
// its object's place in the hierarchy or its destruction, to the one listener, so that what was drawn
// from it can be redrawn; unwatched transforms pay a flag test.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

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
        NotifyChanged();
    }
    void SetLocalRotation(const glm::quat& r) {
        _localRotation = r;
        NotifyChanged();
    }
    void SetLocalScale(const glm::vec3& s) {
        _localScale = s;
        NotifyChanged();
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
    void NotifyChanged() const {
        if (_watched && _listener) _listener(_owner);
    }

private:
    static inline Listener _listener = nullptr;
    SceneObject& _owner;
    bool _watched = false;
    glm::vec3 _localPosition{0.0f};
    glm::quat _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _localScale{1.0f};
};

}  // namespace Engine
