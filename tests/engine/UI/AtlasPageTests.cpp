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
    EXPECT_EQ(w->coverage.size(), static_cast<std::size_t>(w->region.width) * w->region.height);
    EXPECT_GT(*std::max_element(w->coverage.begin(), w->coverage.end()), 200);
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
    // The colour image is separate and still empty until a sprite needs it.
    EXPECT_TRUE(page.pixels().empty());
    EXPECT_TRUE(page.Allocate(10, 10, x, y));
    EXPECT_EQ(page.pixels().size(), static_cast<std::size_t>(page.width()) * page.height() * 4);
}

TEST(AtlasPages, OnlyWhatWasWrittenIsSentAgainAndAGlyphImageReadBackComesFirst) {
    AtlasPage page;
    const std::vector<std::uint8_t> rgba(8 * 8 * 4, 255);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    ASSERT_TRUE(page.Allocate(8, 8, x0, y0));
    page.TakeDirty();  // the white cell and the first cell, as a first upload would
    ASSERT_TRUE(page.Allocate(8, 8, x1, y1));
    page.Write(x1, y1, 8, 8, rgba.data());
    const auto dirty = page.TakeDirty();
    EXPECT_EQ(dirty.x, x1 - 2);
    EXPECT_EQ(dirty.width, 8 + 4);
    EXPECT_TRUE(page.TakeDirty().empty());

    int gx = 0, gy = 0;
    ASSERT_TRUE(page.AllocateGlyph(3, 3, gx, gy));
    const std::vector<std::uint8_t> coverage(9, 7);
    page.WriteGlyph(gx, gy, 3, 3, coverage.data());
    page.RestoreGlyphs(std::vector<std::uint8_t>(AtlasPage::GlyphSize * AtlasPage::GlyphSize, 1));
    const auto uploads = page.TakeGlyphUploads();
    ASSERT_EQ(uploads.size(), 2u);
    EXPECT_EQ(uploads[0].region.width, AtlasPage::GlyphSize);
    EXPECT_EQ(uploads[1].coverage.front(), 7);  // the newer glyph lands on top of the old image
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
