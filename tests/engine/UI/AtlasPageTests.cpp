#include "engine/UI/Font.h"
#include "engine/UI/Sprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

using Engine::AtlasPage;

namespace {

TEST(AtlasPages, GlyphCoverageGoesToTheGpuOnceAndTheGlyphKeepsItsPlace) {
    const auto font = Engine::Font::Default();
    ASSERT_TRUE(font);
    const auto& glyph = font->Rasterize('W', 37);
    ASSERT_TRUE(glyph.page);
    // Coordinates on the coverage image, which the UI shader finds GlyphU to the right.
    EXPECT_GE(glyph.uv.x, AtlasPage::GlyphU);
    EXPECT_LE(glyph.uv.z, AtlasPage::GlyphU + 1.0f);
    const auto uploads = glyph.page->TakeGlyphUploads();
    // The cell with its padding, one byte a pixel: the W's strokes are there.
    const float n = static_cast<float>(AtlasPage::GlyphSize);
    const int x = static_cast<int>(std::lround((glyph.uv.x - AtlasPage::GlyphU) * n)) - 2;
    const int y = static_cast<int>(std::lround(glyph.uv.y * n)) - 2;
    const auto w = std::find_if(uploads.begin(), uploads.end(),
                                [&](const auto& u) { return u.region.x == x && u.region.y == y; });
    ASSERT_NE(w, uploads.end());
    EXPECT_EQ(w->pixels.size(), static_cast<std::size_t>(w->region.width) * w->region.height);
    EXPECT_GT(*std::max_element(w->pixels.begin(), w->pixels.end()), 200);
    // Nothing is kept once taken, and the cached glyph sends nothing again.
    EXPECT_TRUE(glyph.page->TakeGlyphUploads().empty());
    const auto& again = font->Rasterize('W', 37);
    EXPECT_EQ(&again, &glyph);
    EXPECT_TRUE(glyph.page->TakeGlyphUploads().empty());
}

TEST(AtlasPages, AFullImageRefusesCellsInsteadOfMovingTheOnesItHas) {
    AtlasPage page;
    std::vector<std::pair<int, int>> cells;
    int x = 0, y = 0;
    while (page.AllocateGlyph(100, 60, x, y)) cells.emplace_back(x, y);
    ASSERT_GT(cells.size(), 4u);
    EXPECT_EQ(cells.front(), std::make_pair(2, 2));
    EXPECT_FALSE(page.AllocateGlyph(100, 60, x, y));
    // The colour image is separate and not made until a sprite needs it, nor by one that cannot fit.
    EXPECT_FALSE(page.hasColor());
    EXPECT_FALSE(page.Allocate(AtlasPage::ColorSize, 10, x, y));
    EXPECT_FALSE(page.hasColor());
    EXPECT_TRUE(page.TakeColorUploads().empty());
    EXPECT_TRUE(page.Allocate(10, 10, x, y));
    EXPECT_TRUE(page.hasColor());
}

TEST(AtlasPages, OnlyWhatWasWrittenIsSentAndImagesReadBackComeFirst) {
    AtlasPage page;
    // A 2 x 2 cell: red, green on the bottom row, blue, white on the top.
    const std::vector<std::uint8_t> rgba = {255, 0, 0,   255, 0,   255, 0,   255,
                                            0,   0, 255, 255, 255, 255, 255, 255};
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    ASSERT_TRUE(page.Allocate(8, 8, x0, y0));
    const auto first = page.TakeColorUploads();  // the white cell, as a first upload would take it
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].pixels.front(), 255);
    ASSERT_TRUE(page.Allocate(2, 2, x1, y1));
    page.Write(x1, y1, 2, 2, rgba.data());
    const auto uploads = page.TakeColorUploads();
    ASSERT_EQ(uploads.size(), 1u);
    const auto& cell = uploads[0];
    EXPECT_EQ(cell.region.x, x1 - 2);
    EXPECT_EQ(cell.region.y, y1 - 2);
    ASSERT_EQ(cell.region.width, 2 + 4);
    ASSERT_EQ(cell.region.height, 2 + 4);
    // The padding repeats the nearest edge pixel: each corner of the padded cell is a corner's colour.
    auto at = [&](int x, int y) {
        const auto* p = &cell.pixels[(static_cast<std::size_t>(y) * cell.region.width + x) * 4];
        return std::vector<int>{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(at(0, 0), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(at(5, 0), (std::vector<int>{0, 255, 0, 255}));
    EXPECT_EQ(at(0, 5), (std::vector<int>{0, 0, 255, 255}));
    EXPECT_EQ(at(3, 3), (std::vector<int>{255, 255, 255, 255}));
    EXPECT_TRUE(page.TakeColorUploads().empty());

    ASSERT_TRUE(page.Allocate(2, 2, x1, y1));
    page.Write(x1, y1, 2, 2, rgba.data());
    // A renderer going away reads back the rows the cells reach (the 8 x 8 cell's, padded), no more;
    // rows torn off mid-row are refused.
    const int rows = page.colorRows();
    EXPECT_EQ(rows, 8 + 4);
    page.RestoreColor(std::vector<std::uint8_t>(static_cast<std::size_t>(page.width()) * 3, 1));
    page.RestoreColor(std::vector<std::uint8_t>(static_cast<std::size_t>(page.width()) * rows * 4, 9));
    const auto restored = page.TakeColorUploads();
    ASSERT_EQ(restored.size(), 2u);
    EXPECT_EQ(restored[0].region.width, page.width());
    EXPECT_EQ(restored[0].region.height, rows);
    EXPECT_EQ(restored[1].pixels.front(), 255);  // the newer cell lands on top of the old image

    int gx = 0, gy = 0;
    ASSERT_TRUE(page.AllocateGlyph(3, 3, gx, gy));
    const std::vector<std::uint8_t> coverage(9, 7);
    page.WriteGlyph(gx, gy, 3, 3, coverage.data());
    page.RestoreGlyphs(std::vector<std::uint8_t>(AtlasPage::GlyphSize * AtlasPage::GlyphSize, 1));
    const auto glyphs = page.TakeGlyphUploads();
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_EQ(glyphs[0].region.width, AtlasPage::GlyphSize);
    EXPECT_EQ(glyphs[1].pixels.front(), 7);
}

TEST(AtlasPages, ASpriteLargerThanAPageGetsAPageOfItsOwnSize) {
    const int side = AtlasPage::ColorSize + 200;
    const std::vector<std::uint8_t> pixels(static_cast<std::size_t>(side) * side * 4, 255);
    const auto sprite = Engine::Sprite::Create("wide", side, side, pixels.data());
    ASSERT_TRUE(sprite);
    EXPECT_GE(sprite->page->width(), side);
    EXPECT_NEAR((sprite->uv.z - sprite->uv.x) * sprite->page->width(), side, 1e-3);
}

}  // namespace
