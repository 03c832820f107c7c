/*
 * Builds triangle geometry in parallel vertex arrays and keeps the version and bounds that go with
 * it. AppendBox turns each box face into an AddQuad call with texture coordinates from FaceUv, and
 * CreateCube uses it for a unit cube. The append methods leave version and bounds alone, so a
 * batch of them has to end with one MarkModified call.
 */
#include "engine/Render/Mesh.h"

#include <algorithm>
#include <atomic>

namespace Engine {
namespace {
std::uint64_t NextId() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}
}  // namespace

Mesh::Mesh() : _id(NextId()) {}
Mesh::Mesh(std::string n) : name(std::move(n)), _id(NextId()) {}

// Without sub-meshes every i answers the whole index range; otherwise an i past the end answers a
// range of zero indices.
Mesh::SubMesh Mesh::subMesh(std::size_t i) const {
    if (subMeshes.empty()) return SubMesh{0, static_cast<std::uint32_t>(indices.size())};
    return i < subMeshes.size() ? subMeshes[i] : SubMesh{};
}

void Mesh::RecalculateBounds() {
    if (positions.empty()) {
        _bounds = {};
        return;
    }
    // Starting from a real vertex rather than zero keeps the origin out of the box when the mesh
    // lies away from it.
    glm::vec3 lo = positions.front(), hi = positions.front();
    for (const auto& p : positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    _bounds = Bounds::FromMinMax(lo, hi);
}

void Mesh::MarkModified() {
    ++_version;
    RecalculateBounds();
}

void Mesh::AddQuad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
                   const glm::vec3& normal, const glm::vec2& uvA, const glm::vec2& uvB, const glm::vec2& uvC,
                   const glm::vec2& uvD) {
    // Four shared corners: a vertex-bound renderer shades each corner once.
    const auto base = static_cast<std::uint32_t>(positions.size());
    positions.insert(positions.end(), {a, b, c, d});
    normals.insert(normals.end(), {normal, normal, normal, normal});
    uvs.insert(uvs.end(), {uvA, uvB, uvC, uvD});
    // The sign of the dot product tells whether a, b, c already turn the way of `normal`. If not,
    // both triangles swap their last two corners; with base 4 that gives 4, 6, 5 and 4, 7, 6.
    if (glm::dot(glm::cross(b - a, c - a), normal) >= 0.0f)
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    else
        indices.insert(indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
}

void Mesh::AddTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& normal,
                       const glm::vec2& uvA, const glm::vec2& uvB, const glm::vec2& uvC) {
    const auto base = static_cast<std::uint32_t>(positions.size());
    positions.insert(positions.end(), {a, b, c});
    normals.insert(normals.end(), {normal, normal, normal});
    uvs.insert(uvs.end(), {uvA, uvB, uvC});
    // Culling relies on one winding everywhere, so the caller's corner order does not have to be right.
    const bool agrees = glm::dot(glm::cross(b - a, c - a), normal) >= 0.0f;
    if (agrees)
        indices.insert(indices.end(), {base, base + 1, base + 2});
    else
        indices.insert(indices.end(), {base, base + 2, base + 1});
}

glm::vec2 Mesh::FaceUv(const glm::vec3& n, const glm::vec3& p) {
    glm::vec2 uv;
    if (n.x > 0.5f)
        uv = {p.z, p.y};
    else if (n.x < -0.5f)
        uv = {-p.z, p.y};
    else if (n.z > 0.5f)
        uv = {-p.x, p.y};
    else if (n.z < -0.5f)
        uv = {p.x, p.y};
    else if (n.y > 0.5f)
        uv = {p.x, p.z};
    else
        uv = {-p.x, p.z};
    // The branches give -0.5..0.5 and the shift makes it 0..1: on the +X face, local (0.5, -0.5,
    // 0.5) has uv (0.5, -0.5) and ends as (1, 0).
    return uv + 0.5f;
}

void Mesh::AppendBox(Mesh& mesh, const glm::vec3& center, const glm::vec3& size, const glm::vec2& uvMin,
                     const glm::vec2& uvMax) {
    const glm::vec3 h = size * 0.5f;
    // A flat box has a zero size on some axis; this floor keeps the division below finite, and the
    // local coordinate on that axis is then 0.
    const glm::vec3 safe = glm::max(size, glm::vec3(1e-6f));
    auto uv = [&](const glm::vec3& n, const glm::vec3& corner) {
        return uvMin + (uvMax - uvMin) * FaceUv(n, (corner - center) / safe);
    };
    const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const auto& n : normals) {
        // Two axes span the face; its four corners go round it.
        const glm::vec3 a = glm::abs(n).x > 0.5f ? glm::vec3(0, 0, 1) : glm::vec3(1, 0, 0);
        const glm::vec3 b = glm::cross(n, a);
        const glm::vec3 c = center + n * h;
        const glm::vec3 ea = a * h, eb = b * h;
        const glm::vec3 p0 = c - ea - eb, p1 = c + ea - eb, p2 = c + ea + eb, p3 = c - ea + eb;
        mesh.AddQuad(p0, p1, p2, p3, n, uv(n, p0), uv(n, p1), uv(n, p2), uv(n, p3));
    }
}

std::shared_ptr<Mesh> Mesh::CreateCube() {
    auto mesh = std::make_shared<Mesh>("Cube");
    AppendBox(*mesh, glm::vec3(0.0f), glm::vec3(1.0f));
    mesh->MarkModified();
    return mesh;
}

}  // namespace Engine
