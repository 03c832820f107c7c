/*
 * Builds block meshes from small voxel grids and keeps one copy of each for the whole program. Two
 * predicates say which voxels of the grid are still solid, and the cracked one starts from the
 * chipped one, so damage only ever removes material. FromVoxels asks such a predicate for every
 * cell, finds the faces that border on empty space and merges them into larger rectangles. The
 * chest is put together from boxes instead. The accessors build their mesh on first use and
 * afterwards return the same shared pointer.
 */
#include "Delvik/Scene/BlockMeshes.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Delvik::Scene {
namespace {

// Gives a repeatable pseudo-random number from 0 to 1 for a cell, so the damage pattern is the
// same on every run. Unsigned arithmetic keeps the overflowing products well defined.
float Hash(int x, int y, int z) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u ^
                      static_cast<std::uint32_t>(z) * 83492791u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

constexpr int Grid = 8;

// Chips: bites out of some corners and edges, a voxel or two deep.
bool Chipped(int x, int y, int z) {
    const int m = Grid - 1;
    // Distance to the nearer of the two opposite faces: with m = 7, cells 0 and 7 give 0, cells 1
    // and 6 give 1, and the middle cells 3 and 4 give 3.
    auto edgeDist = [&](int v) { return std::min(v, m - v); };
    const int dx = edgeDist(x), dy = edgeDist(y), dz = edgeDist(z);
    const int onEdges = (dx == 0) + (dy == 0) + (dz == 0);
    // Corners: a 2-voxel bite at four of the eight.
    const int corner = (x > m / 2) + 2 * (y > m / 2) + 4 * (z > m / 2);
    if (dx <= 1 && dy <= 1 && dz <= 1 && (corner == 2 || corner == 7 || corner == 4 || corner == 3)) {
        // Of the 2 x 2 x 2 cells at the corner only the innermost, with distances 1, 1 and 1, sums
        // to 3 and survives, so the bite takes seven.
        if (dx + dy + dz <= 2) return false;
    }
    // Edges: scattered nicks.
    if (onEdges >= 2 && Hash(x, y, z) < 0.35f) return false;
    return true;
}

// Cracks: the chips, more of the corners gone, and zig-zag grooves across the top and down two sides.
bool Cracked(int x, int y, int z) {
    if (!Chipped(x, y, z)) return false;
    const int m = Grid - 1;
    auto edgeDist = [&](int v) { return std::min(v, m - v); };
    const int dx = edgeDist(x), dy = edgeDist(y), dz = edgeDist(z);
    // Takes the corner cell and its three direct neighbours at all eight corners.
    if (dx + dy + dz <= 1) return false;                                                // every corner worn
    // The changed argument order draws numbers unrelated to those in Chipped; with the same order,
    // every cell below 0.15 would already be gone.
    if ((dx == 0) + (dy == 0) + (dz == 0) >= 2 && Hash(z, x, y) < 0.15f) return false;  // more nicks
    // The crack runs diagonally over the top (depth 2) and on down the -x and -z faces (depth 1 to 2).
    const int zig = (x + z) / 2 % 2;
    // The comparison with 0 is an exact match, so the groove is one cell wide. Going up in x it
    // removes the (x, z) cells (0,0), (1,2), (2,2), (3,4), (4,4), (5,6) and (6,6).
    const bool onTop = y >= m - 1 && std::abs((x - z) + zig) <= 0;
    // The groove sits at z = 3 and jogs to z = 4 where y is 3 or 6; it stops above the two lowest
    // layers.
    const bool downX = x <= 1 && std::abs(z - (3 + (y % 3 == 0))) <= 0 && y >= 2;
    const bool downZ = z <= 1 && std::abs(x - (4 - (y % 3 == 1))) <= 0 && y >= 1;
    return !(onTop || downX || downZ);
}

}  // namespace

std::shared_ptr<Engine::Mesh> BlockMeshes::FromVoxels(const char* name, int n,
                                                      const std::function<bool(int, int, int)>& solid) {
    auto mesh = std::make_shared<Engine::Mesh>(name);
    auto at = [&](int x, int y, int z) {
        // Cells outside the grid count as empty, which gives the outermost voxels their faces and
        // keeps solid from being asked about coordinates beyond 0 to n - 1.
        return x >= 0 && y >= 0 && z >= 0 && x < n && y < n && z < n && solid(x, y, z);
    };
    const float cell = 1.0f / static_cast<float>(n);
    std::vector<char> mask(static_cast<std::size_t>(n) * n);
    for (int axis = 0; axis < 3; ++axis) {
        // The other two axes follow in cyclic order, so u, v and the normal axis keep the same
        // handedness for all three directions.
        const int ua = (axis + 1) % 3, va = (axis + 2) % 3;
        for (int side = -1; side <= 1; side += 2) {
            glm::vec3 normal(0.0f);
            normal[axis] = static_cast<float>(side);
            for (int i = 0; i < n; ++i) {
                // Faces of this slice whose neighbour across the face is empty.
                for (int u = 0; u < n; ++u) {
                    for (int v = 0; v < n; ++v) {
                        int p[3], q[3];
                        p[axis] = i, p[ua] = u, p[va] = v;
                        q[axis] = i + side, q[ua] = u, q[va] = v;
                        // Each slice rewrites the whole mask, so nothing is carried over from the
                        // slice before. A face between two solid voxels is left out because it
                        // can't be seen.
                        mask[u * n + v] = at(p[0], p[1], p[2]) && !at(q[0], q[1], q[2]);
                    }
                }
                // Greedy merge into rectangles.
                for (int u = 0; u < n; ++u) {
                    for (int v = 0; v < n;) {
                        if (!mask[u * n + v]) {
                            ++v;
                            continue;
                        }
                        int h = 1;
                        while (v + h < n && mask[u * n + v + h]) ++h;
                        int w = 1;
                        // The run found along v is widened along u only while the next row has all
                        // h cells set, so the rectangle never covers a gap.
                        while (u + w < n &&
                               std::all_of(mask.begin() + (u + w) * n + v, mask.begin() + (u + w) * n + v + h,
                                           [](char m) { return m != 0; }))
                            ++w;
                        // Clearing the covered cells keeps later rows from emitting the same faces
                        // again.
                        for (int a = 0; a < w; ++a) std::fill_n(mask.begin() + (u + a) * n + v, h, 0);
                        // Maps the grid to a cube centred on the origin. With n = 8, the upper
                        // side of slice 7 lies at 8 * 0.125 - 0.5 = 0.5 and the lower side of
                        // slice 0 at -0.5.
                        const float plane = (static_cast<float>(i) + (side > 0 ? 1.0f : 0.0f)) * cell - 0.5f;
                        auto corner = [&](int du, int dv) {
                            glm::vec3 c;
                            c[axis] = plane;
                            c[ua] = static_cast<float>(u + du) * cell - 0.5f;
                            c[va] = static_cast<float>(v + dv) * cell - 0.5f;
                            return c;
                        };
                        const glm::vec3 a = corner(0, 0), b = corner(w, 0), c = corner(w, h),
                                        d = corner(0, h);
                        // Faces inside a chip take the texture as the outer face on that side would.
                        auto uv = [&](const glm::vec3& pt) { return Engine::Mesh::FaceUv(normal, pt); };
                        // The corners run in the same order for both sides, so the normal is what
                        // tells AddQuad which way the face looks.
                        mesh->AddQuad(a, b, c, d, normal, uv(a), uv(b), uv(c), uv(d));
                        v += h;
                    }
                }
            }
        }
    }
    mesh->MarkModified();
    return mesh;
}

const std::shared_ptr<Engine::Mesh>& BlockMeshes::Cube() {
    // A single voxel is enough for the whole cube and yields six quads.
    static const auto mesh = FromVoxels("Cube", 1, [](int, int, int) { return true; });
    return mesh;
}

const std::shared_ptr<Engine::Mesh>& BlockMeshes::Chipped() {
    static const auto mesh =
        FromVoxels("CubeChipped", Grid, [](int x, int y, int z) { return Scene::Chipped(x, y, z); });
    return mesh;
}

const std::shared_ptr<Engine::Mesh>& BlockMeshes::Cracked() {
    static const auto mesh =
        FromVoxels("CubeCracked", Grid, [](int x, int y, int z) { return Scene::Cracked(x, y, z); });
    return mesh;
}

const std::shared_ptr<Engine::Mesh>& BlockMeshes::Chest() {
    static const auto mesh = [] {
        auto m = std::make_shared<Engine::Mesh>("Chest");
        // Body, lid and the lock on the side the camera sees (-z).
        Engine::Mesh::AppendBox(*m, {0.0f, -0.17f, 0.0f}, {0.84f, 0.66f, 0.76f});
        // Taking the two vectors as centre and size, the body reaches y = 0.16 and the lid starts
        // at 0.14, so they overlap slightly and leave no gap.
        Engine::Mesh::AppendBox(*m, {0.0f, 0.25f, 0.0f}, {0.9f, 0.22f, 0.82f}, {0.0f, 0.55f}, {1.0f, 1.0f});
        Engine::Mesh::AppendBox(*m, {0.0f, 0.08f, -0.41f}, {0.16f, 0.2f, 0.06f}, {0.4f, 0.35f},
                                {0.6f, 0.65f});
        m->MarkModified();
        return m;
    }();
    return mesh;
}

}  // namespace Delvik::Scene
