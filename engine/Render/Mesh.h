#pragma once
// Triangle geometry: positions, normals, UVs and indices split into sub-meshes. Meshes are shared
// through std::shared_ptr (templates hand one mesh to every copy); a backend uploads a mesh on first use
// and again after MarkModified().
#include "engine/Core/Geometry.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class Mesh {
public:
    struct SubMesh {
        std::uint32_t indexStart = 0;
        std::uint32_t indexCount = 0;
    };

    Mesh();
    explicit Mesh(std::string name);

    std::string name;
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    std::vector<std::uint32_t> indices;
    // Empty means one sub-mesh over all indices.
    std::vector<SubMesh> subMeshes;

    std::size_t subMeshCount() const { return subMeshes.empty() ? 1 : subMeshes.size(); }
    SubMesh subMesh(std::size_t i) const;
    const Bounds& bounds() const { return _bounds; }
    void RecalculateBounds();
    // Call after editing the arrays so that backends upload them again.
    void MarkModified();
    // Appends one quad (two triangles) facing `normal`, corners counter-clockwise seen from outside.
    void AddQuad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
                 const glm::vec3& normal, const glm::vec2& uvA, const glm::vec2& uvB, const glm::vec2& uvC,
                 const glm::vec2& uvD);
    // Appends one triangle; its winding is turned, if needed, to agree with `normal`.
    void AddTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& normal,
                     const glm::vec2& uvA, const glm::vec2& uvB, const glm::vec2& uvC);

    std::uint64_t id() const { return _id; }
    std::uint64_t version() const { return _version; }

    // A unit cube centred on the origin; each face carries the whole texture.
    static std::shared_ptr<Mesh> CreateCube();
    // An axis-aligned box; each face maps the UV rectangle [uvMin, uvMax] upright, as seen from outside.
    static void AppendBox(Mesh& mesh, const glm::vec3& center, const glm::vec3& size,
                          const glm::vec2& uvMin = glm::vec2(0.0f), const glm::vec2& uvMax = glm::vec2(1.0f));
    // The UV (0..1) of a point on an axis face, `local` running -0.5..0.5 across the face: the texture
    // stands upright on side faces and reads left to right from outside.
    static glm::vec2 FaceUv(const glm::vec3& normal, const glm::vec3& local);

private:
    std::uint64_t _id;
    std::uint64_t _version = 1;
    Bounds _bounds;
};

}  // namespace Engine
