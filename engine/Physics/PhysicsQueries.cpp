/*
 * Answers rays and box overlaps from the Bullet world and turns its collision objects back into
 * BoxColliders. A ray is clipped to the broadphase's overall bounds, then traced by Bullet with a
 * layer filter. An overlap gathers objects whose broadphase bounds meet the query box, tests each
 * collider's box at its current transform and sorts what is left. A static object's user pointer
 * names its collider, while a body has to be asked for the child shape concerned.
 */
#include "engine/Core/SceneObject.h"
#include "engine/Physics/Physics.h"
#include "engine/Physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Engine {
namespace {

Component* OwnerOf(const btCollisionObject* o) {
    // The pointer was stored as a Component*, so it must come back from void* as that type before
    // any cast down to BoxCollider.
    return static_cast<Component*>(o->getUserPointer());
}

bool LayerIn(const Component* c, int mask) {
    // Layer 2 gives bit 4, which DefaultRaycastLayers leaves out. An object without an owner is in
    // no layer.
    return c && (mask & (1 << c->sceneObject().layer())) != 0;
}

struct NearestRay : btCollisionWorld::RayResultCallback {
    explicit NearestRay(int mask) : layerMask(mask) {
        // Bullet wants both sides to agree: this mask must hold the object's group, and the
        // object's mask must hold QueryGroup.
        m_collisionFilterGroup = PhysicsWorld::QueryGroup;
        m_collisionFilterMask = PhysicsWorld::StaticGroup | PhysicsWorld::DynamicGroup;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!btCollisionWorld::RayResultCallback::needsCollision(proxy)) return false;
        // Filtering here, before the shape is tested, keeps an object in a skipped layer from
        // hiding one behind it.
        return LayerIn(OwnerOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)), layerMask);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // Bullet drops hits beyond this fraction, so each result that arrives is nearer than the
        // last and may overwrite it.
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        // For a compound, Bullet puts the child's index in the triangle field; a plain box brings
        // no shape info and leaves -1.
        child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
    int layerMask;
    int child = -1;
    btVector3 normal{0, 0, 0};
};

BoxCollider* ColliderOf(const btCollisionObject* o, int child) {
    if (o->getUserIndex() == PhysicsWorld::StaticKind) return static_cast<BoxCollider*>(OwnerOf(o));
    const auto* compound = static_cast<const btCompoundShape*>(o->getCollisionShape());
    if (child < 0 || child >= compound->getNumChildShapes()) child = 0;
    // This must stand before the child is fetched, since index 0 does not exist in an empty
    // compound either.
    if (compound->getNumChildShapes() == 0) return nullptr;
    return static_cast<BoxCollider*>(compound->getChildShape(child)->getUserPointer());
}

bool AxisAligned(const glm::quat& q) {
    const glm::mat3 m = glm::mat3_cast(q);
    // Each axis lines up with a world axis (any quarter turn keeps the box's bounds exact).
    for (int i = 0; i < 3; ++i) {
        const glm::vec3 a = glm::abs(m[i]);
        // A quarter turn gives a largest component of 1 and passes; a turn of 45 degrees gives
        // about 0.707 and fails.
        if (std::max({a.x, a.y, a.z}) < 1.0f - 1e-5f) return false;
    }
    return true;
}

struct Candidates : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
        if ((proxy->m_collisionFilterGroup & (PhysicsWorld::StaticGroup | PhysicsWorld::DynamicGroup)) != 0)
            objects.push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
    std::vector<btCollisionObject*> objects;
};

struct PairHit : btCollisionWorld::ContactResultCallback {
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        // The distance is negative when the shapes penetrate, so faces that just meet, at about 0,
        // are no hit.
        if (cp.getDistance() < -1e-4f) hit = true;
        return 0;
    }
    bool hit = false;
};

// Exact test of one collider, of that world pose, against the query box.
bool Overlaps(const Bounds& b, const glm::vec3& center, const glm::quat& rot, const glm::vec3& half,
              const Bounds& query, btCollisionObject& queryObject) {
    constexpr float slack = 1e-4f;  // touching faces do not overlap
    const glm::vec3 d = glm::abs(b.center - query.center);
    // Two boxes of half size 0.5 with centres 1.0 apart give 1.0 >= 0.9999 and do not overlap; at
    // 0.99 apart they go on.
    const glm::vec3 e = b.extents + query.extents - slack;
    if (d.x >= e.x || d.y >= e.y || d.z >= e.z) return false;
    // An aligned box fills its bounds, so the test above was already exact; a tilted one needs
    // Bullet's contact test.
    if (AxisAligned(rot)) return true;
    btBoxShape shape(ToBt(glm::max(half, glm::vec3(1e-4f))));
    btCollisionObject object;
    object.setCollisionShape(&shape);
    object.setWorldTransform(btTransform(ToBt(rot), ToBt(center)));
    PairHit result;
    PhysicsWorld::Get().world().contactPairTest(&queryObject, &object, result);
    return result.hit;
}

}  // namespace

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
    auto& world = PhysicsWorld::Get();
    const float dirLength = glm::length(ray.direction);
    // Written as negations so that NaN is refused too, along with a zero direction and a zero or
    // negative distance.
    if (!(dirLength > 0.0f) || !(maxDistance > 0.0f)) return false;
    const glm::vec3 dir = ray.direction / dirLength;
    const float length = std::min(maxDistance, MaxRayLength);
    // Clip the ray to the space that holds colliders: a ray thousands of units long loses precision.
    btVector3 lo, hi;
    world.world().getBroadphase()->getBroadphaseAabb(lo, hi);
    float enter = 0.0f, exit = length;
    for (int axis = 0; axis < 3; ++axis) {
        const float o = ray.origin[axis], d = dir[axis];
        const float a = lo[axis] - 0.5f, b = hi[axis] + 0.5f;
        // A ray parallel to this pair of planes would divide by almost zero; it is either between
        // them all along or never.
        if (std::abs(d) < 1e-12f) {
            if (o < a || o > b) return false;
            continue;
        }
        // With the origin at x = -10, direction +x and bounds 0 to 4, the widened planes are -0.5
        // and 4.5, so t0 is 9.5 and t1 is 14.5.
        float t0 = (a - o) / d, t1 = (b - o) / d;
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        exit = std::min(exit, t1);
    }
    // The ray passes beside the bounds, has them behind it, or ends before them.
    if (!(enter <= exit)) return false;
    const btVector3 from = ToBt(ray.origin + dir * enter), to = ToBt(ray.origin + dir * exit);
    NearestRay result(layerMask);
    world.world().rayTest(from, to, result);
    if (!result.hasHit()) return false;
    BoxCollider* collider = ColliderOf(result.m_collisionObject, result.child);
    if (!collider) return false;
    // `hit` is written only from here on, so a miss leaves the caller's values as they were.
    hit.collider = collider;
    // The fraction counts along the clipped part. In the example above, a face at x = 0 is hit at
    // fraction 0.1, giving 9.5 + 0.1 * 5 = 10.
    hit.distance = enter + result.m_closestHitFraction * (exit - enter);
    hit.point = ray.origin + dir * hit.distance;
    hit.normal = glm::normalize(ToGlm(result.normal));
    return true;
}

int Physics::OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                        std::span<BoxCollider*> results, int layerMask) {
    if (results.empty()) return 0;
    auto& world = PhysicsWorld::Get();
    const glm::vec3 half = glm::abs(halfExtents);
    const Bounds query{center, half};
    // Kept between calls: the instruments probe every 0.1 s each and must not allocate to do it.
    thread_local Candidates candidates;
    candidates.objects.clear();
    // Candidates come from the bounds Bullet last received, but the poses tested below come from
    // the transforms now; SyncTransforms brings static bounds up to date.
    world.world().getBroadphase()->aabbTest(ToBt(center - half), ToBt(center + half), candidates);

    btBoxShape queryShape(ToBt(glm::max(half, glm::vec3(1e-4f))));
    btCollisionObject queryObject;
    queryObject.setCollisionShape(&queryShape);
    queryObject.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));

    struct Found {
        float distance;
        std::uint64_t serial;
        BoxCollider* collider;
    };
    thread_local std::vector<Found> found;
    found.clear();
    auto consider = [&](BoxCollider* c) {
        // The cheap refusals come first. The layer is that of the collider's own object, and a
        // body's boxes are judged one by one.
        if (!c || c->isTrigger() || !LayerIn(c, layerMask)) return;
        // The pose once: each one is a walk up the collider's parents.
        glm::vec3 at, boxHalf;
        glm::quat rot;
        PhysicsWorld::WorldPose(*c, at, rot, boxHalf);
        const Bounds b = PhysicsWorld::BoundsOf(at, rot, boxHalf);
        if (!Overlaps(b, at, rot, boxHalf, query, queryObject)) return;
        found.push_back({glm::length(b.center - center), c->serial(), c});
    };
    for (auto* o : candidates.objects) {
        if (o->getUserIndex() == PhysicsWorld::StaticKind) {
            consider(static_cast<BoxCollider*>(OwnerOf(o)));
        } else {
            const auto* compound = static_cast<const btCompoundShape*>(o->getCollisionShape());
            for (int i = 0; i < compound->getNumChildShapes(); ++i)
                consider(static_cast<BoxCollider*>(compound->getChildShape(i)->getUserPointer()));
        }
    }
    // With 20 found and room for 16, only the nearest 16 are put in order and written; slots past
    // the answered count stay untouched.
    const auto n = std::min(found.size(), results.size());
    std::partial_sort(found.begin(), found.begin() + static_cast<std::ptrdiff_t>(n), found.end(),
                      [](const Found& a, const Found& b) {
                          // The serial makes equal distances come out the same way whatever order
                          // the broadphase visited them in.
                          return a.distance != b.distance ? a.distance < b.distance : a.serial < b.serial;
                      });
    for (std::size_t i = 0; i < n; ++i) results[i] = found[i].collider;
    return static_cast<int>(n);
}

}  // namespace Engine
