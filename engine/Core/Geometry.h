#pragma once
// The shapes physics and rendering share: a ray (the input ray, a raycast) and an axis-aligned box (a
// mesh's bounds, a collider's).
#include <glm/glm.hpp>

namespace Engine {

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f};  // half the size
    glm::vec3 min() const { return center - extents; }
    glm::vec3 max() const { return center + extents; }
    glm::vec3 size() const { return extents * 2.0f; }
    bool Contains(const glm::vec3& p) const;
    bool Intersects(const Bounds& other) const;
    static Bounds FromMinMax(const glm::vec3& min, const glm::vec3& max);
};

}  // namespace Engine
