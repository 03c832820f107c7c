/*
 * Works out world poses from local fields by walking up the parents on each call; nothing is
 * cached, so a read costs more the deeper the object sits. The world setters convert into the
 * parent's space, store the local field and then call NotifyMoved, so a listener already sees the
 * new pose.
 */
#include "engine/Core/Transform.h"

#include "engine/Core/SceneObject.h"

#include <glm/gtc/matrix_transform.hpp>

namespace Engine {

Transform* Transform::parent() const {
    auto* p = _owner.parent();
    return p ? &p->transform() : nullptr;
}

// A move stamps only the transform itself, not its children, so the walk has to climb to the root.
// With `stamp` 5 and a parent stamped 6, an untouched child answers true.
bool Transform::MovedSince(std::uint64_t stamp) const {
    for (const SceneObject* o = &_owner; o; o = o->parent()) {
        if (o->transform()._stamp > stamp) return true;
    }
    return false;
}

void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
    _localRotation = glm::quat(glm::radians(degrees));
    NotifyMoved();
}

glm::mat4 Transform::LocalMatrix() const {
    // Built as translation * rotation * scale, so a point is scaled first, then rotated, then
    // moved.
    glm::mat4 m = glm::translate(glm::mat4(1.0f), _localPosition);
    m *= glm::mat4_cast(_localRotation);
    return glm::scale(m, _localScale);
}

glm::mat4 Transform::LocalToWorldMatrix() const {
    const auto* p = parent();
    return p ? p->LocalToWorldMatrix() * LocalMatrix() : LocalMatrix();
}

glm::vec3 Transform::position() const {
    const auto* p = parent();
    return p ? p->TransformPoint(_localPosition) : _localPosition;
}

glm::quat Transform::rotation() const {
    const auto* p = parent();
    return p ? p->rotation() * _localRotation : _localRotation;
}

glm::vec3 Transform::lossyScale() const {
    const auto* p = parent();
    return p ? p->lossyScale() * _localScale : _localScale;
}

void Transform::SetPosition(const glm::vec3& world) {
    const auto* p = parent();
    _localPosition = p ? p->InverseTransformPoint(world) : world;
    NotifyMoved();
}

void Transform::SetRotation(const glm::quat& world) {
    const auto* p = parent();
    // From world = parent * local; quaternion products do not commute, so the inverse must stand
    // on the left.
    _localRotation = p ? glm::inverse(p->rotation()) * world : world;
    NotifyMoved();
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(LocalToWorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(WorldToLocalMatrix() * glm::vec4(world, 1.0f));
}

}  // namespace Engine
