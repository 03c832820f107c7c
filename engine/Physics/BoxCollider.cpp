/*
 * Keeps a box's settings and passes each change to whichever side holds its shape: the Rigidbody
 * it is attached to, which rebuilds its whole compound, or PhysicsWorld's static list, which
 * refreshes that one object. OnEnable picks the side, `_body` remembers it, and OnDisable leaves
 * by the same one.
 */
#include "engine/Physics/BoxCollider.h"

#include "engine/Core/SceneObject.h"
#include "engine/Physics/PhysicsWorld.h"

#include <atomic>

namespace Engine {
namespace {
std::uint64_t NextSerial() {
    static std::uint64_t next = 1;  // main thread only
    return next++;
}
}  // namespace

BoxCollider::BoxCollider() : _serial(NextSerial()), _native(std::make_unique<Native>()) {}

BoxCollider::BoxCollider(glm::vec3 center, glm::vec3 size, bool isTrigger) : BoxCollider() {
    _center = center;
    _size = size;
    _isTrigger = isTrigger;
}

BoxCollider::~BoxCollider() {
    // Teardown passes OnDisable first; this covers colliders freed without it.
    if (_body) _body->Detach(*this);
    PhysicsWorld::Get().RemoveStatic(*this);
}

void BoxCollider::SetCenter(const glm::vec3& c) {
    _center = c;
    Changed();
}

void BoxCollider::SetSize(const glm::vec3& s) {
    _size = s;
    Changed();
}

void BoxCollider::SetTrigger(bool t) {
    if (_isTrigger == t) return;
    _isTrigger = t;
    Changed();
}

// On a disabled box neither side holds it, so RefreshStatic finds no object and returns; the new
// values are read at the next enable.
void BoxCollider::Changed() {
    if (_body)
        _body->Rebuild();
    else
        PhysicsWorld::Get().RefreshStatic(*this, true);
}

Bounds BoxCollider::bounds() const {
    glm::vec3 center, half;
    glm::quat rot;
    PhysicsWorld::WorldPose(*this, center, rot, half);
    return PhysicsWorld::BoundsOf(center, rot, half);
}

void BoxCollider::OnEnable() {
    // A box enabled before its Rigidbody goes in as static, and AddBody takes it over later.
    if (auto* body = PhysicsWorld::Get().BodyOn(sceneObject()); body && body->_native->body)
        body->Attach(*this);
    else
        PhysicsWorld::Get().AddStatic(*this);
}

void BoxCollider::OnDisable() {
    if (_body)
        _body->Detach(*this);
    else
        PhysicsWorld::Get().RemoveStatic(*this);
}

}  // namespace Engine
