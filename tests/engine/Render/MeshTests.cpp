/*
 * Checks the geometry rules of meshes and the file handling of textures. The mesh tests share a
 * winding check and cover the cube, triangle building and edits made directly to vertex data. The
 * texture test writes a PNG, reads it back, then tries a broken and a missing file.
 */
#include "engine/Render/Mesh.h"
#include "engine/Render/Texture.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Culling needs every triangle wound the same way: counter-clockwise around its outward normal.
void ExpectOutwardWinding(const Engine::Mesh& m) {
    // The cross product follows the index order, so its dot product with the first vertex's normal
    // is positive just when the winding agrees.
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const auto a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]],
                   c = m.positions[m.indices[i + 2]];
        EXPECT_GT(glm::dot(glm::cross(b - a, c - a), m.normals[m.indices[i]]), 0.0f) << i;
    }
}

TEST(MeshTest, CubeIsAClosedOutwardUnitBox) {
    auto cube = Engine::Mesh::CreateCube();
    // Six faces of two triangles with three indices each.
    EXPECT_EQ(cube->indices.size(), 36u);
    EXPECT_EQ(cube->bounds().size(), glm::vec3(1.0f));
    EXPECT_EQ(cube->bounds().center, glm::vec3(0.0f));
    ExpectOutwardWinding(*cube);
    for (std::size_t i = 0; i < cube->positions.size(); ++i)  // normals point away from the centre
        EXPECT_GT(glm::dot(cube->positions[i], cube->normals[i]), 0.0f);
}

TEST(MeshTest, AddTriangleFixesTheCallersWinding) {
    Engine::Mesh m;
    // In this order the cross product is (0, 0, -1), against the given normal, so AddTriangle has
    // to swap two corners.
    m.AddTriangle({0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}, {}, {}, {});  // clockwise seen from +z
    ExpectOutwardWinding(m);
}

TEST(MeshTest, ModifyingBumpsTheVersion) {
    auto cube = Engine::Mesh::CreateCube();
    const auto v = cube->version();
    cube->positions[0] = {5, 5, 5};
    // Positions are written directly, so this call is what tells the mesh to raise its version and
    // refresh its bounds.
    cube->MarkModified();
    EXPECT_GT(cube->version(), v);
    EXPECT_EQ(cube->bounds().max(), glm::vec3(5.0f));
}

TEST(TextureTest, PngRoundTripsAndMissingFilesAreLogged) {
    Testing::TempFolder folder;
    Engine::Texture t(2, 3);
    // An off-centre pixel with unequal channels in a 2 x 3 image exposes flipped rows, swapped
    // axes or swapped colours.
    t.SetPixel(1, 2, {10, 20, 30, 255});  // top-right (rows run bottom to top)
    ASSERT_TRUE(Engine::WritePng(folder.path() / "t.png", t.width(), t.height(), t.pixels().data()));
    auto back = Engine::Texture::LoadFile(folder.path() / "t.png");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width(), 2);
    EXPECT_EQ(back->height(), 3);
    EXPECT_EQ(back->GetPixel(1, 2), glm::u8vec4(10, 20, 30, 255));
    EXPECT_EQ(back->filterMode, Engine::FilterMode::Point);

    std::ofstream(folder.path() / "broken.png") << "not a png";
    EXPECT_EQ(Engine::Texture::LoadFile(folder.path() / "broken.png"), nullptr);
    // Created after the broken file is loaded, so that failure does not add to the warning count.
    Engine::LogCapture log;
    EXPECT_EQ(Engine::Texture::Load("No/Such/Texture"), nullptr);
    EXPECT_EQ(Engine::Texture::Load("No/Such/Texture"), nullptr);  // cached: logged once
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 1);
}

}  // namespace
