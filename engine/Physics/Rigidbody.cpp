/*
 * Holds a body's settings and builds its Bullet body from them. The setters for gravity,
 * kinematic, mass and rotation, like attaching or detaching a box, go through Rebuild, which
 * replaces body and compound; SetVelocity alone changes the live body. Outside the world there is
 * no compound and Rebuild returns at once, so settings made while disabled count from the next
 * enable.
 */
#include "engine/Physics/Rigidbody.h"

#include "engine/Core/SceneObject.h"
#include "engine/Physics/Physics.h"
#include "engine/Physics/PhysicsWorld.h"

#include <algorithm>

namespace Engine {

Rigidbody::Rigidbody() : _native(std::make_unique<Native>()) {}

Rigidbody::~Rigidbody() {
    // The slot is -1 once RemoveBody has run, so a body disabled earlier is not removed twice.
    if (_native->slot >= 0) PhysicsWorld::Get().RemoveBody(*this);
}

void Rigidbody::OnEnable() {
    PhysicsWorld::Get().AddBody(*this);
}
void Rigidbody::OnDisable() {
    PhysicsWorld::Get().RemoveBody(*this);
}

void Rigidbody::SetUseGravity(bool on) {
    _useGravity = on;
    Rebuild();
}
void Rigidbody::SetKinematic(bool on) {
    _isKinematic = on;
    Rebuild();
}
void Rigidbody::SetMass(float mass) {
    // Bullet takes mass 0 for an immovable body, so zero and negative values become a tiny mass.
    _mass = mass > 0.0f ? mass : 1e-3f;
    Rebuild();
}
void Rigidbody::SetFreezeRotation(bool on) {
    _freezeRotation = on;
    Rebuild();
}

glm::vec3 Rigidbody::velocity() const {
    return _native->body ? ToGlm(_native->body->getLinearVelocity()) : _velocity;
}

void Rigidbody::SetVelocity(const glm::vec3& v) {
    // Kept here as well, so a velocity set outside the world is applied when the body is built.
    _velocity = v;
    if (_native->body) {
        _native->body->setLinearVelocity(ToBt(v));
        _native->body->activate(true);
    }
}

void Rigidbody::Attach(BoxCollider& c) {
    auto& n = *_native;
    // A box that AddBody already took must not enter the compound twice.
    if (std::find(n.colliders.begin(), n.colliders.end(), &c) != n.colliders.end()) return;
    PhysicsWorld::Get().RemoveStatic(c);
    c._body = this;
    n.colliders.push_back(&c);
    Rebuild();
}

void Rigidbody::Detach(BoxCollider& c) {
    auto& n = *_native;
    std::erase(n.colliders, &c);
    c._body = nullptr;
    c._native->shape.reset();
    Rebuild();
}

// Makes the Bullet body again from the current settings and colliders (only while in the world).
void Rigidbody::Rebuild() {
    auto& n = *_native;
    if (!n.compound) return;
    auto& world = PhysicsWorld::Get().world();
    // Read before the old body goes, as it holds the current value.
    const glm::vec3 v = velocity();
    if (n.body) world.removeRigidBody(n.body.get());
    n.body.reset();
    // Replaced before the loop frees the old shapes it points at.
    n.compound = std::make_unique<btCompoundShape>();
    const glm::vec3 scale = transform().lossyScale();
    bool trigger = false;
    float smallest = 1e9f;
    for (auto* c : n.colliders) {
        const glm::vec3 half = glm::abs(c->size() * scale) * 0.5f;
        c->_native->shape = PhysicsWorld::MakeShape(half, *c);
        // The body carries no scale, so it goes into the offset: centre 1 at scale 2 sits 2 from
        // the body's origin.
        n.compound->addChildShape(btTransform(btQuaternion::getIdentity(), ToBt(c->center() * scale)),
                                  c->_native->shape.get());
        // Bullet's flag covers the whole body, so one trigger box makes all of it pass through
        // others.
        trigger = trigger || c->isTrigger();
        smallest = std::min({smallest, half.x, half.y, half.z});
    }
    const float mass = _isKinematic ? 0.0f : _mass;
    btVector3 inertia(0, 0, 0);
    // An empty compound has no size to work from, so its inertia stays zero.
    if (mass > 0.0f && n.compound->getNumChildShapes() > 0) n.compound->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, n.compound.get(), inertia);
    info.m_startWorldTransform = btTransform(ToBt(n.rotation), ToBt(n.position));
    info.m_friction = 0.5f;
    info.m_restitution = 0.0f;
    n.body = std::make_unique<btRigidBody>(info);
    n.body->setUserPointer(static_cast<Component*>(this));
    n.body->setUserIndex(PhysicsWorld::BodyKind);
    int flags = n.body->getCollisionFlags();
    if (_isKinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    n.body->setCollisionFlags(flags);
    // Instruments rest on blocks that may vanish under them at any moment: never let a body sleep.
    n.body->setActivationState(DISABLE_DEACTIVATION);
    if (_freezeRotation) n.body->setAngularFactor(0.0f);
    // Without boxes `smallest` is still 1e9 and no sweep is set. With 0.25, a body that moves
    // further than that in one step is swept as a sphere of radius 0.225, so it does not skip
    // through thin blocks.
    if (smallest < 1e8f) {
        n.body->setCcdMotionThreshold(smallest);
        n.body->setCcdSweptSphereRadius(smallest * 0.9f);
    }
    world.addRigidBody(n.body.get(), PhysicsWorld::DynamicGroup,
                       PhysicsWorld::StaticGroup | PhysicsWorld::QueryGroup);
    // Must follow addRigidBody, which gives the body the world's gravity. The flag also keeps
    // Physics::SetGravity from handing it back later.
    if (_useGravity) {
        n.body->setGravity(world.getGravity());
    } else {
        n.body->setFlags(n.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        n.body->setGravity(btVector3(0, 0, 0));
    }
    if (!_isKinematic) n.body->setLinearVelocity(ToBt(v));
}

}  // namespace Engine
