/*
 * Owns the Bullet world and keeps it and the scene's transforms in agreement. Each frame moved
 * static boxes are refreshed, the frame's time joins an accumulator, and every whole fixed step
 * takes in poses changed by game code, steps Bullet and writes the moving bodies back. An enabled
 * box is either a static object or part of a body's compound, and AddBody and RemoveBody carry it
 * from one to the other. Bullet holds raw pointers to what the native halves own, so things leave
 * the world before they are freed.
 */
#include "engine/Physics/PhysicsWorld.h"

#include "engine/Core/FrameSystem.h"
#include "engine/Core/SceneObject.h"
#include "engine/Core/Time.h"
#include "engine/Physics/Physics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace Engine {
namespace {

FrameSystem& Hook() {
    // Built on the first call, which comes from AddStatic or AddBody, so the phase is not asked
    // for before there is something to simulate.
    static FrameSystem system(
        {.name = "Physics", .phase = FramePhase::Physics, .step = [] { PhysicsWorld::Get().FixedUpdate(); }});
    return system;
}

// Bullet's pools start at 4096 contact manifolds and pair algorithms (some 4 MB, every page touched);
// a scene here keeps a few dozen touching pairs. Past the pool Bullet takes from the heap, so a busier
// scene only costs allocations, never contacts.
btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}

bool SamePose(const glm::vec3& a, const glm::vec3& b) {
    // Exact on purpose: the pose is compared with the very values stored earlier, so an unmoved
    // object matches and the smallest nudge counts as a move.
    return a == b;
}
bool SamePose(const glm::quat& a, const glm::quat& b) {
    return a == b;
}

}  // namespace

PhysicsWorld& PhysicsWorld::Get() {
    static PhysicsWorld world;
    return world;
}

PhysicsWorld::PhysicsWorld()
    : _config(std::make_unique<btDefaultCollisionConfiguration>(PoolSizes())),
      _dispatcher(std::make_unique<btCollisionDispatcher>(_config.get())),
      _broadphase(std::make_unique<btDbvtBroadphase>()),
      _solver(std::make_unique<btSequentialImpulseConstraintSolver>()),
      _world(std::make_unique<btDiscreteDynamicsWorld>(_dispatcher.get(), _broadphase.get(), _solver.get(),
                                                       _config.get())) {
    _world->setGravity(btVector3(0.0f, -9.81f, 0.0f));
    // Static bounds are refreshed when a static collider moves (RefreshStatic), not on every step.
    _world->setForceUpdateAllAabbs(false);
}

void PhysicsWorld::EnsureHooked() {
    Hook().Ensure();
}

void PhysicsWorld::WorldPose(const BoxCollider& c, glm::vec3& center, glm::quat& rotation, glm::vec3& half) {
    const Transform& t = c.transform();
    center = t.TransformPoint(c.center());
    rotation = t.rotation();
    // A mirrored object has a negative scale but still needs a positive half size: size 2 at scale
    // -3 gives 3.
    half = glm::abs(c.size() * t.lossyScale()) * 0.5f;
}

Bounds PhysicsWorld::BoundsOf(const glm::vec3& center, const glm::quat& rotation, const glm::vec3& half) {
    const glm::mat3 m = glm::mat3_cast(rotation);
    // Each rotated axis adds its reach along the world axes. A box of half size 1 turned 45
    // degrees about y reaches 0.707 + 0.707 = 1.414 in x and z, and still 1 in y.
    const glm::vec3 extents = glm::abs(m[0]) * half.x + glm::abs(m[1]) * half.y + glm::abs(m[2]) * half.z;
    return Bounds{center, extents};
}

std::unique_ptr<btBoxShape> PhysicsWorld::MakeShape(const glm::vec3& half, BoxCollider& owner) {
    // Bullet dislikes flat boxes; a hair of thickness keeps a zero-size axis well-formed.
    auto shape = std::make_unique<btBoxShape>(ToBt(glm::max(half, glm::vec3(1e-4f))));
    // Stored as a BoxCollider*, unlike the Component* on collision objects; the queries cast a
    // child shape's pointer straight back to this type.
    shape->setUserPointer(&owner);
    return shape;
}

// The box must not have a static object already: the old one would be freed here while Bullet
// still points at it.
void PhysicsWorld::AddStatic(BoxCollider& c) {
    EnsureHooked();
    auto& n = *c._native;
    glm::vec3 center, half;
    glm::quat rot;
    WorldPose(c, center, rot, half);
    n.shape = MakeShape(half, c);
    n.object = std::make_unique<btCollisionObject>();
    n.object->setCollisionShape(n.shape.get());
    n.object->setWorldTransform(btTransform(ToBt(rot), ToBt(center)));
    n.object->setUserPointer(static_cast<Component*>(&c));
    n.object->setUserIndex(StaticKind);
    // The flag lets bodies pass through while the object stays in the world for rays to find.
    if (c.isTrigger())
        n.object->setCollisionFlags(n.object->getCollisionFlags() |
                                    btCollisionObject::CF_NO_CONTACT_RESPONSE);
    // The object's own position is kept, not the box's centre, because RefreshStatic compares
    // transforms; a changed centre arrives with `force` instead.
    n.position = c.transform().position();
    n.rotation = rot;
    n.scale = c.transform().lossyScale();
    n.poseStamp = Transform::clock();
    // Asleep, a static object is left out of the step's bounds update; bodies still collide with it.
    n.object->setActivationState(ISLAND_SLEEPING);
    // Static objects do not list their own group, so blocks are never paired with each other;
    // QueryGroup is what lets rays reach them.
    _world->addCollisionObject(n.object.get(), StaticGroup, DynamicGroup | QueryGroup);
    n.slot = static_cast<std::ptrdiff_t>(_statics.size());
    _statics.push_back(&c);
}

void PhysicsWorld::RemoveStatic(BoxCollider& c) {
    auto& n = *c._native;
    // A box that is not static is left alone, so Attach, AddBody and the destructor may call this
    // without asking first.
    if (!n.object) return;
    _world->removeCollisionObject(n.object.get());
    n.object.reset();
    n.shape.reset();
    if (n.slot >= 0 && n.slot < static_cast<std::ptrdiff_t>(_statics.size()) && _statics[n.slot] == &c) {
        // The last entry fills the gap, so removal needs no search: taking A from [A, B, C] leaves
        // [C, B] with C's slot now 0. The list's order therefore means nothing.
        _statics[n.slot] = _statics.back();
        _statics[n.slot]->_native->slot = n.slot;
        _statics.pop_back();
    }
    // Must come after the swap, which writes the slot back when the box is itself the last entry.
    n.slot = -1;
}

void PhysicsWorld::RefreshStatic(BoxCollider& c, bool force) {
    auto& n = *c._native;
    if (!n.object) return;
    const Transform& t = c.transform();
    const glm::vec3 pos = t.position();
    const glm::quat rot = t.rotation();
    const glm::vec3 scale = t.lossyScale();
    // Stamped even when nothing turns out to differ, so a transform that moved and came back is
    // not compared again on the next sync.
    n.poseStamp = Transform::clock();
    if (!force && SamePose(pos, n.position) && SamePose(rot, n.rotation) && scale == n.scale) return;
    glm::vec3 center, half;
    glm::quat r;
    WorldPose(c, center, r, half);
    // Only size and scale are baked into the shape; a box that merely moved or turned keeps it and
    // gets a new transform.
    if (force || scale != n.scale) {
        n.shape = MakeShape(half, c);
        n.object->setCollisionShape(n.shape.get());
        // Cleared before it is set, so that turning a trigger back into a solid box works as well.
        int flags = n.object->getCollisionFlags() & ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
        if (c.isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        n.object->setCollisionFlags(flags);
    }
    n.object->setWorldTransform(btTransform(ToBt(r), ToBt(center)));
    // The step skips sleeping objects when it updates bounds, so without this call queries would
    // look for the box in its old place.
    _world->updateSingleAabb(n.object.get());
    n.position = pos;
    n.rotation = rot;
    n.scale = scale;
}

void PhysicsWorld::SyncStatics() {
    // Hundreds of map blocks stand still: only a collider whose transform or a parent's changed since
    // its pose was taken is looked at again.
    for (BoxCollider* c : _statics) {
        if (c->transform().MovedSince(c->_native->poseStamp)) RefreshStatic(*c, false);
    }
}

void PhysicsWorld::AddBody(Rigidbody& b) {
    EnsureHooked();
    auto& n = *b._native;
    // Rebuild does nothing without a compound, so this empty one marks the body as being in the
    // world; Rebuild replaces it. The pose below must also be set first, since the new body starts
    // from it.
    n.compound = std::make_unique<btCompoundShape>();
    const Transform& t = b.transform();
    n.position = t.position();
    n.rotation = t.rotation();
    for (auto* c : b.sceneObject().GetComponents<BoxCollider>()) {
        // A disabled box joins later through its own OnEnable, which finds the body in `_bodyOn`.
        if (!c->isActiveAndEnabled()) continue;
        RemoveStatic(*c);
        c->_body = &b;
        n.colliders.push_back(c);
    }
    b.Rebuild();
    n.slot = static_cast<std::ptrdiff_t>(_bodies.size());
    _bodies.push_back(&b);
    _bodyOn.emplace(&b.sceneObject(), &b);
    // Comes last because it needs the finished body and its boxes.
    LiftOutOfStatics(b);
}

Rigidbody* PhysicsWorld::BodyOn(const SceneObject& o) const {
    auto it = _bodyOn.find(&o);
    return it == _bodyOn.end() ? nullptr : it->second;
}

void PhysicsWorld::RemoveBody(Rigidbody& b) {
    auto& n = *b._native;
    // The check leaves the entry alone when it belongs to another body on the same object.
    if (auto it = _bodyOn.find(&b.sceneObject()); it != _bodyOn.end() && it->second == &b) _bodyOn.erase(it);
    if (n.body) {
        // Kept in the component so that enabling it again carries on at the same speed.
        b._velocity = ToGlm(n.body->getLinearVelocity());
        _world->removeRigidBody(n.body.get());
    }
    n.body.reset();
    // The compound points at the boxes' shapes, so it goes before the loop below replaces or frees
    // them.
    n.compound.reset();
    const auto colliders = std::exchange(n.colliders, {});
    for (auto* c : colliders) {
        c->_body = nullptr;
        // Enabled boxes stay solid as static ones after their body is gone.
        if (c->isActiveAndEnabled())
            AddStatic(*c);
        else
            c->_native->shape.reset();
    }
    if (n.slot >= 0 && n.slot < static_cast<std::ptrdiff_t>(_bodies.size()) && _bodies[n.slot] == &b) {
        _bodies[n.slot] = _bodies.back();
        _bodies[n.slot]->_native->slot = n.slot;
        _bodies.pop_back();
    }
    n.slot = -1;
}

void PhysicsWorld::LiftOutOfStatics(Rigidbody& b) {
    auto& n = *b._native;
    if (!n.body || n.colliders.empty() || b.isKinematic()) return;
    // Straight up, never sideways: a body placed inside a block ends up standing on it.
    for (int round = 0; round < 16; ++round) {
        Bounds mine{};
        bool first = true;
        for (auto* c : n.colliders) {
            if (c->isTrigger()) continue;
            const Bounds cb = c->bounds();
            mine = first ? cb
                         : Bounds::FromMinMax(glm::min(mine.min(), cb.min()), glm::max(mine.max(), cb.max()));
            first = false;
        }
        if (first) return;
        std::array<BoxCollider*, 16> hits{};
        const int count = Physics::OverlapBox(mine.center, mine.extents, hits);
        float top = -std::numeric_limits<float>::infinity();
        for (int i = 0; i < count; ++i) {
            // The query also finds this body's own boxes and those of other bodies; only static
            // ones lift it.
            if (hits[i]->attachedRigidbody()) continue;
            top = std::max(top, hits[i]->bounds().max().y);
        }
        // Still minus infinity when no static box was hit: the body is free.
        if (!std::isfinite(top)) return;
        // With a block's top at y = 1 and the body's bottom at 0.4 the lift is 0.601, leaving a
        // gap of 0.001 so the next round does not find the same block.
        const float lift = top - mine.min().y + 1e-3f;
        if (lift <= 0.0f) return;
        Transform& t = b.transform();
        t.SetPosition(t.position() + glm::vec3(0.0f, lift, 0.0f));
        // Recorded so that SyncBodiesIn does not take the lift for a move by game code.
        n.position = t.position();
        btTransform pose = n.body->getWorldTransform();
        pose.setOrigin(ToBt(n.position));
        n.body->setWorldTransform(pose);
        n.body->setInterpolationWorldTransform(pose);
        _world->updateSingleAabb(n.body.get());
    }
}

void PhysicsWorld::SyncBodiesIn() {
    for (Rigidbody* b : _bodies) {
        auto& n = *b->_native;
        if (!n.body) continue;
        const Transform& t = b->transform();
        const glm::vec3 pos = t.position();
        const glm::quat rot = t.rotation();
        // A dynamic body left alone keeps Bullet's own pose, while a kinematic one follows its
        // transform at every step.
        if (!b->isKinematic() && SamePose(pos, n.position) && SamePose(rot, n.rotation)) continue;
        // Moved by game code: take the pose, keep the velocity.
        const btTransform pose(ToBt(rot), ToBt(pos));
        n.body->setWorldTransform(pose);
        n.body->setInterpolationWorldTransform(pose);
        if (n.body->getMotionState()) n.body->getMotionState()->setWorldTransform(pose);
        n.position = pos;
        n.rotation = rot;
    }
}

void PhysicsWorld::WriteBodiesOut() {
    for (Rigidbody* b : _bodies) {
        auto& n = *b->_native;
        // For a kinematic body the transform leads and there is nothing to write back.
        if (!n.body || b->isKinematic()) continue;
        const btTransform& pose = n.body->getWorldTransform();
        Transform& t = b->transform();
        t.SetPosition(ToGlm(pose.getOrigin()));
        if (!b->freezeRotation()) t.SetRotation(ToGlm(pose.getRotation()));
        // Read back from the transform rather than copied from Bullet: setting a pose may round
        // it, and the exact comparison in SyncBodiesIn would then see a move.
        n.position = t.position();
        n.rotation = t.rotation();
    }
}

void PhysicsWorld::Step() {
    SyncBodiesIn();
    // Zero substeps tells Bullet to take the given time as one step, without its own accumulator;
    // Simulate does the dividing.
    _world->stepSimulation(Physics::FixedDeltaTime, 0, Physics::FixedDeltaTime);
    WriteBodiesOut();
}

void PhysicsWorld::Simulate(float seconds) {
    SyncStatics();
    _accumulator += std::max(0.0f, seconds);
    // A little slack so that 50 steps of 0.02 s add up to one second despite float sums.
    while (_accumulator >= Physics::FixedDeltaTime - 1e-5f) {
        _accumulator -= Physics::FixedDeltaTime;
        Step();
    }
}

void PhysicsWorld::FixedUpdate() {
    Simulate(Time::deltaTime());
}

glm::vec3 Physics::gravity() {
    return ToGlm(PhysicsWorld::Get().world().getGravity());
}

void Physics::SetGravity(const glm::vec3& g) {
    auto& w = PhysicsWorld::Get();
    w.world().setGravity(ToBt(g));
    // Bodies copy the world's gravity when added; hand the new one to those already in.
    for (int i = 0; i < w.world().getNumCollisionObjects(); ++i) {
        // Static objects come back null from the upcast, and bodies with gravity switched off
        // carry the flag and keep their zero.
        if (auto* body = btRigidBody::upcast(w.world().getCollisionObjectArray()[i]);
            body && !(body->getFlags() & BT_DISABLE_WORLD_GRAVITY))
            body->setGravity(ToBt(g));
    }
}

void Physics::SyncTransforms() {
    PhysicsWorld::Get().SyncStatics();
}
void Physics::Simulate(float seconds) {
    PhysicsWorld::Get().Simulate(seconds);
}

}  // namespace Engine
