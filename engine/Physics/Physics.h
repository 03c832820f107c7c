#pragma once
// Physics queries and settings over Bullet. The world steps in fixed steps of 0.02 s of scaled time in
// the Runtime's fixed phase, so a paused game (time scale 0) does not move.
//
// Raycast: the nearest hit along the ray, triggers included; the default mask skips "Ignore Raycast".
// OverlapBox: the non-trigger colliders that overlap an axis-aligned box (touching is not overlapping),
// nearest first by the distance from the box's centre to each collider's bounds centre, then by creation
// order; at most buffer.size() are written and their count is answered. Results point at colliders that
// stay valid until the end of the frame (destruction is deferred to then).
#include "engine/Core/Geometry.h"

#include <glm/glm.hpp>

#include <limits>
#include <span>

namespace Engine {

class BoxCollider;

struct RaycastHit {
    BoxCollider* collider = nullptr;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
};

class Physics {
public:
    static constexpr float FixedDeltaTime = 0.02f;
    // Rays this long stand for "unlimited".
    static constexpr float MaxRayLength = 10000.0f;
    static constexpr int AllLayers = ~0;
    static constexpr int DefaultRaycastLayers = ~(1 << 2);  // all but "Ignore Raycast"

    static glm::vec3 gravity();
    static void SetGravity(const glm::vec3& g);

    static bool Raycast(const Ray& ray, RaycastHit& hit,
                        float maxDistance = std::numeric_limits<float>::infinity(),
                        int layerMask = DefaultRaycastLayers);
    static int OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                          std::span<BoxCollider*> results, int layerMask = AllLayers);

    // Static colliders take their objects' current transforms now (the fixed phase does it each frame).
    static void SyncTransforms();
    // Steps now by `seconds` in fixed steps (the Runtime does this each frame; tests and benchmarks may).
    static void Simulate(float seconds);
};

}  // namespace Engine
