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

Mesh::Mesh() : _id(NextId()) {}
Mesh::Mesh(std::string n) : name(std::move(n)), _id(NextId()) {}

Mesh::SubMesh Mesh::subMesh(std::size_t i) const {
    if (subMeshes.empty()) return SubMesh{0, static_cast<std::uint32_t>(indices.size())};
    return i < subMeshes.size() ? subMeshes[i] : SubMesh{};
}

void Mesh::RecalculateBounds() {
    if (positions.empty()) {
        _bounds = {};
        return;
    }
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
    AddTriangle(a, b, c, normal, uvA, uvB, uvC);
    AddTriangle(a, c, d, normal, uvA, uvC, uvD);
}

void Mesh::AddTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& normal,
                       const glm::vec2& uvA, const glm::vec2& uvB, const glm::vec2& uvC) {
    const auto base = static_cast<std::uint32_t>(positions.size());
    positions.insert(positions.end(), {a, b, c});
    normals.insert(normals.end(), {normal, normal, normal});
    uvs.insert(uvs.end(), {uvA, uvB, uvC});
    // Culling relies on one winding everywhere, so the caller's corner order does not have to be right.
    const bool agrees = glm::dot(glm::cross(b - a, c - a), normal) >= 0.0f;
    if (agrees) indices.insert(indices.end(), {base, base + 1, base + 2});
    else indices.insert(indices.end(), {base, base + 2, base + 1});
}

void Mesh::AppendBox(Mesh& mesh, const glm::vec3& center, const glm::vec3& size) {
    const glm::vec3 h = size * 0.5f;
    const glm::vec3 lo = center - h, hi = center + h;
    const glm::vec2 u00{0, 0}, u10{1, 0}, u11{1, 1}, u01{0, 1};
    // +x, -x, +y, -y, +z, -z; texture upright on the side faces.
    mesh.AddQuad({hi.x, lo.y, hi.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {1, 0, 0}, u00, u10,
                 u11, u01);
    mesh.AddQuad({lo.x, lo.y, lo.z}, {lo.x, lo.y, hi.z}, {lo.x, hi.y, hi.z}, {lo.x, hi.y, lo.z}, {-1, 0, 0}, u00,
                 u10, u11, u01);
    mesh.AddQuad({lo.x, hi.y, hi.z}, {hi.x, hi.y, hi.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z}, {0, 1, 0}, u00, u10,
                 u11, u01);
    mesh.AddQuad({lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z}, {0, -1, 0}, u00,
                 u10, u11, u01);
    mesh.AddQuad({lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}, {0, 0, 1}, u00, u10,
                 u11, u01);
    mesh.AddQuad({hi.x, lo.y, lo.z}, {lo.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {0, 0, -1}, u00,
                 u10, u11, u01);
}

std::shared_ptr<Mesh> Mesh::CreateCube() {
    auto mesh = std::make_shared<Mesh>("Cube");
    AppendBox(*mesh, glm::vec3(0.0f), glm::vec3(1.0f));
    mesh->MarkModified();
    return mesh;
}

}  // namespace Engine
