#pragma once
// Inside the physics module only: the Bullet world and the native halves of the components.
#include "engine/Physics/BoxCollider.h"
#include "engine/Physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Engine {

struct BoxCollider::Native {
    std::unique_ptr<btBoxShape> shape;
    std::unique_ptr<btCollisionObject> object;  // static colliders only
    std::ptrdiff_t slot = -1;                   // in the world's static list
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    std::uint64_t poseStamp = 0;  // Transform::clock() when the pose above was taken
};

struct Rigidbody::Native {
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<BoxCollider*> colliders;
    std::ptrdiff_t slot = -1;
    glm::vec3 position{0.0f};  // the pose last taken from or written to the transform
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

class PhysicsWorld {
public:
    enum Group : int { DynamicGroup = 1, StaticGroup = 2, QueryGroup = 64 };
    enum Kind : int { StaticKind = 1, BodyKind = 2 };

    static PhysicsWorld& Get();
    btDiscreteDynamicsWorld& world() { return *_world; }

    void AddStatic(BoxCollider& c);
    void RemoveStatic(BoxCollider& c);
    void RefreshStatic(BoxCollider& c, bool force);
    void AddBody(Rigidbody& b);
    void RemoveBody(Rigidbody& b);
    // The body in the world on this object, if any (a map, not a component search: holders carry
    // hundreds of colliders).
    Rigidbody* BodyOn(const SceneObject& o) const;

    void FixedUpdate();  // the Runtime's fixed phase
    void Simulate(float seconds);
    void SyncStatics();
    void EnsureHooked();

    // The collider's world box now: centre, rotation and half extents (scaled).
    static void WorldPose(const BoxCollider& c, glm::vec3& center, glm::quat& rotation, glm::vec3& half);
    // The world-axis box around a box of that pose.
    static Bounds BoundsOf(const glm::vec3& center, const glm::quat& rotation, const glm::vec3& half);
    static std::unique_ptr<btBoxShape> MakeShape(const glm::vec3& half, BoxCollider& owner);
    void LiftOutOfStatics(Rigidbody& b);

private:
    PhysicsWorld();
    void Step();
    void SyncBodiesIn();
    void WriteBodiesOut();

    std::unique_ptr<btDefaultCollisionConfiguration> _config;
    std::unique_ptr<btCollisionDispatcher> _dispatcher;
    std::unique_ptr<btDbvtBroadphase> _broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> _solver;
    std::unique_ptr<btDiscreteDynamicsWorld> _world;
    std::vector<BoxCollider*> _statics;
    std::vector<Rigidbody*> _bodies;
    std::unordered_map<const SceneObject*, Rigidbody*> _bodyOn;
    float _accumulator = 0.0f;
};

inline btVector3 ToBt(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
inline glm::vec3 ToGlm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline glm::quat ToGlm(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}

}  // namespace Engine
