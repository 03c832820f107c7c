/*
 * Tests axis-aligned boxes by comparing the distance between centres with half sizes on each axis,
 * so touching faces count; corners 0 and 4 give centre 2, extents 2.
 */
#include "engine/Core/Geometry.h"

namespace Engine {

bool Bounds::Contains(const glm::vec3& p) const {
    const auto d = glm::abs(p - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
}

bool Bounds::Intersects(const Bounds& o) const {
    const auto d = glm::abs(o.center - center);
    const auto e = extents + o.extents;
    return d.x <= e.x && d.y <= e.y && d.z <= e.z;
}

Bounds Bounds::FromMinMax(const glm::vec3& min, const glm::vec3& max) {
    return Bounds{(min + max) * 0.5f, (max - min) * 0.5f};
}

}  // namespace Engine
