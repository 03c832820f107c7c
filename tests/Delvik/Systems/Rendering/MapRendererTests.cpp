/*
 * Drives the map renderer through a real scene and compares its draw lists, colliders and reported
 * clicks with the map. Each fixture-based test edits the map, sets a window of layers, calls
 * SetMap, then changes blocks through the renderer and steps the world where input, drawing or
 * animation is involved. The central check is which blocks may stay undrawn because six whole
 * cubes cover them, and the helpers work that out from the map alone, independently of the
 * renderer. Map and renderer are told of a change separately, so tests that alter a block usually
 * do both.
 */
#include "MapFixture.h"

#include "Delvik/Systems/Rendering/MatrixExtensions.h"
#include "engine/Physics/BoxCollider.h"
#include "engine/Physics/Physics.h"
#include "engine/Platform/Input.h"
#include "engine/Render/Graphics.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <set>

namespace {

using Delvik::Systems::Data::Models::BlockState;
using Delvik::Systems::Data::Models::Cell;
using Delvik::Systems::Data::Models::MapState;
using Delvik::Systems::Rendering::MapRenderer;
using Testing::MapFixture;

// Holds the map, the renderer and the recorded clicks of one test. Helpers that are const read the
// batches only; Click and FrameInstances step the world and so also advance running animations.
class MapRendererTest : public Testing::WorldTest {
protected:
    MapRendererTest() : fixture(world.scene(), assets.path()) {
        world.Step();  // the renderer wakes and starts
        clicks.clear();
        // Clicks are kept in the order they arrive, so a test can compare the whole sequence and
        // notice a click reported twice.
        renderer().OnBlockClicked.Subscribe([this](int d, int x, int y) { clicks.push_back({d, x, y}); });
    }

    MapRenderer& renderer() { return fixture.renderer(); }

    // Layers that hold drawn blocks and block colliders, from the renderer's own lists.
    std::set<int> DrawnLayers() const {
        std::set<int> layers;
        for (const auto& b : fixture_renderer().RenderBatches())
            for (const auto& c : b.Cells) layers.insert(c.depth);
        return layers;
    }
    std::set<int> ColliderLayers() {
        std::set<int> layers;
        // The walls are child objects of the container, so asking the container itself for
        // components yields block colliders only, and each of them must name a cell.
        for (auto* c : renderer().ColliderContainer()->GetComponents<Engine::BoxCollider>()) {
            const auto cell = renderer().GetColliderPosition(*c);
            EXPECT_TRUE(cell.has_value());
            // EXPECT_TRUE does not end the function, so the value needs its own guard.
            if (cell) layers.insert(cell->depth);
        }
        return layers;
    }
    // The fixture offers its renderer only through a non-const accessor. The cast is sound because
    // the fixture member is not itself a const object.
    const MapRenderer& fixture_renderer() const { return const_cast<MapFixture&>(fixture).renderer(); }

    const BlockState& Cell_(const Cell& c) const { return map->At(c); }
    // Changes the map only. For a map already shown, the test must also call RemoveBlock or
    // ReplaceBlock, or the block stays in the draw lists.
    void Kill(const Cell& c) {
        auto& s = map->At(c);
        s.isAlive = false;
        s.health = 0.0f;
    }
    void Click(const Cell& c) {
        // The click is only queued here; the step that follows lets the renderer see it.
        Engine::Input::QueueClick(fixture.ScreenPointOf(c.depth, c.x, c.y));
        world.Step();
    }

    // Every drawn instance sits at its own cell, once; answers the drawn cells.
    std::multiset<Cell> DrawnCells() const {
        // A multiset, so a cell drawn twice gives a count of 2 where a set would hide it.
        std::multiset<Cell> cells;
        for (const auto& b : fixture_renderer().RenderBatches()) {
            EXPECT_EQ(b.Cells.size(), b.Matrices.size());
            for (std::size_t i = 0; i < b.Cells.size(); ++i) {
                const auto& c = b.Cells[i];
                // Positions are compared exactly, so call this only when no block is falling. A
                // pulse passes, since it leaves the position alone.
                EXPECT_EQ(Delvik::Systems::Rendering::MatrixExtensions::GetPosition(b.Matrices[i]),
                          Delvik::Systems::Rendering::MatrixExtensions::CellPosition(c.depth, c.x, c.y))
                    << "cell " << c.depth << "/" << c.x << "/" << c.y;
                cells.insert(c);
            }
        }
        return cells;
    }

    // Whole living cubes on all six sides, inside the window and off its edges: nothing of it shows.
    bool Enclosed(const Cell& c, int first, int last) const {
        // The window may reach below the map, as 8..15 does on ten layers; the last drawn layer is
        // then 9, and its blocks count as visible from below.
        last = std::min(last, map->depth - 1);
        // Blocks on the map's edge or on the first or last drawn layer always have an open side.
        // On an 8 x 8 layer in between, x and y run from 1 to 6, so 36 of 64 can be enclosed.
        // Leaving early also keeps the six neighbours below inside the map.
        if (c.x <= 0 || c.y <= 0 || c.x >= map->width - 1 || c.y >= map->height - 1 || c.depth <= first ||
            c.depth >= last)
            return false;
        const Cell sides[] = {{c.depth - 1, c.x, c.y}, {c.depth + 1, c.x, c.y}, {c.depth, c.x - 1, c.y},
                              {c.depth, c.x + 1, c.y}, {c.depth, c.x, c.y - 1}, {c.depth, c.x, c.y + 1}};
        // Only the neighbours matter, not the state of the block itself. A chest or a damaged cube
        // is smaller than its cell and leaves a gap: at 5 of 10 health the ratio is 0.5, below
        // 0.66, so it covers nothing.
        return std::all_of(std::begin(sides), std::end(sides), [&](const Cell& s) {
            const auto& b = map->At(s);
            return b.isAlive && (b.blockType == "dirt" || b.blockType == "stone") &&
                   b.health / b.maxHealth >= 0.66f;
        });
    }
    // Every block that can show is drawn, once; nothing dead or outside the window is.
    void ExpectDrawnAsSeen(int first, int last) const {
        // Taken once for the whole loop. The map may hold only types that can be drawn, as a
        // living "ghost" or "bare" block would be expected here and never found.
        const auto drawn = DrawnCells();
        for (int d = 0; d < map->depth; ++d)
            for (int x = 0; x < map->width; ++x)
                for (int y = 0; y < map->height; ++y) {
                    const Cell c{d, x, y};
                    SCOPED_TRACE(testing::Message() << "cell " << d << "/" << x << "/" << y);
                    if (d < first || d > last || !map->At(c).isAlive)
                        EXPECT_EQ(drawn.count(c), 0u);
                    else if (Enclosed(c, first, last))
                        EXPECT_LE(drawn.count(c), 1u);
                    else
                        EXPECT_EQ(drawn.count(c), 1u);
                }
    }
    std::size_t FrameInstances() {
        world.Step();
        std::size_t instances = 0;
        // Sums what really reached the backend in this frame, which can differ from the renderer's
        // lists if a batch was not submitted.
        for (const auto& draw : Engine::Graphics::nullBackend()->lastFrame()) instances += draw.instanceCount;
        return instances;
    }

    // The order matters: the folder must exist before the fixture writes into it, and members are
    // destroyed in reverse, so the fixture restores the resource root while the folder is still
    // there.
    Testing::TempFolder assets;
    MapFixture fixture;
    // Ten layers, 0 to 9. Tests may put another map here before they call SetMap.
    std::shared_ptr<MapState> map = MapFixture::MakeMap(8, 8, 10);
    std::vector<Cell> clicks;
};

TEST_F(MapRendererTest, BeforeTheFirstMapNothingIsDrawnAndPressesDoNothing) {
    renderer().SetVisibleDepthRange(2, 3);
    Engine::Input::QueueClick(fixture.ScreenPointOf(0, 3, 3));
    world.Step();
    EXPECT_TRUE(renderer().RenderBatches().empty());
    EXPECT_TRUE(Engine::Graphics::nullBackend()->lastFrame().empty());
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(renderer().ColliderContainer()->childCount(), 0u) << "no walls without a map";

    renderer().SetMap(map);
    EXPECT_EQ(DrawnLayers(), (std::set<int>{2, 3})) << "the window recorded earlier is used";
}

TEST_F(MapRendererTest, WindowIsInclusiveAndCollidersCoverItsFirstFiveLayers) {
    struct Case {
        int min, max;
        std::set<int> drawn, colliders;
        std::size_t instances;  // 64 a layer, 36 of them hidden on the layers between the first and last
    };
    // The cases run on one renderer in turn, so each also shows that the window before it left
    // nothing behind. For 3..6 the count is 256 - 72 = 184, for 0..8 it is 576 - 252 = 324, with
    // colliders on five of the nine layers. In 8..15 both layers are outer ones and nothing is
    // hidden. A window whose end lies before its start is empty.
    const Case cases[] = {
        {3, 6, {3, 4, 5, 6}, {3, 4, 5, 6}, 4 * 64 - 2 * 36},
        {0, 8, {0, 1, 2, 3, 4, 5, 6, 7, 8}, {0, 1, 2, 3, 4}, 9 * 64 - 7 * 36},
        {8, 15, {8, 9}, {8, 9}, 2 * 64},  // below the map's last layer: drawn down to it
        {5, 4, {}, {}, 0},
    };
    renderer().SetMap(map);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "window " << c.min << ".." << c.max);
        renderer().SetVisibleDepthRange(c.min, c.max);
        EXPECT_EQ(DrawnLayers(), c.drawn);
        EXPECT_EQ(ColliderLayers(), c.colliders);
        EXPECT_EQ(renderer().BlockColliderCount(), c.colliders.size() * 64);
        EXPECT_EQ(DrawnCells().size(), c.instances);
        EXPECT_EQ(FrameInstances(), c.instances);
        ExpectDrawnAsSeen(c.min, c.max);
    }
}

TEST_F(MapRendererTest, TheSameWindowTwiceRebuildsNothing) {
    renderer().SetVisibleDepthRange(1, 4);
    renderer().SetMap(map);
    // The count is taken after SetMap, so the building of the first map is not part of the
    // comparison.
    const auto rebuilds = renderer().RebuildCount();
    const auto* holder = renderer().ColliderContainer();
    renderer().SetVisibleDepthRange(1, 4);
    EXPECT_EQ(renderer().RebuildCount(), rebuilds);
    EXPECT_EQ(renderer().ColliderContainer(), holder);
    renderer().SetVisibleDepthRange(1, 5);
    EXPECT_EQ(renderer().RebuildCount(), rebuilds + 1);
    EXPECT_NE(renderer().ColliderContainer(), holder);
}

TEST_F(MapRendererTest, OneDrawPerMeshAndMaterialWithStagesSharingTheTypesMaterial) {
    // 5 of 10 is 0.5, between the two stages; 2 of 10 in the next line is 0.2, below both.
    map->At({0, 1, 1}).health = 5.0f;  // below 0.66: chipped
    map->At({0, 2, 2}).health = 2.0f;  // below 0.33: cracked
    map->At({0, 3, 3}).blockType = "stone";
    // With a single layer every block has an open side, so no block is missing from the batches
    // for being covered.
    renderer().SetVisibleDepthRange(0, 0);
    renderer().SetMap(map);
    world.Step();

    const auto& batches = renderer().RenderBatches();
    // An ASSERT, because the lines below index all four batches.
    ASSERT_EQ(batches.size(), 4u);
    // First met in x, then y order: whole dirt at (0,0), chipped at (1,1), cracked at (2,2), stone.
    EXPECT_EQ(batches[0].Material, batches[1].Material);
    EXPECT_EQ(batches[0].Material, batches[2].Material);
    EXPECT_NE(batches[0].Material, batches[3].Material);
    EXPECT_NE(batches[0].Mesh, batches[1].Mesh);
    EXPECT_NE(batches[1].Mesh, batches[2].Mesh);
    // Whole dirt and stone come from the same template, and the fixture gives every instance of a
    // template the same mesh object, so the pointers are equal. Their textures differ, which is
    // why they still need two batches.
    EXPECT_EQ(batches[0].Mesh, batches[3].Mesh);
    EXPECT_EQ(batches[1].Cells, (std::vector<Cell>{{0, 1, 1}}));
    EXPECT_EQ(batches[2].Cells, (std::vector<Cell>{{0, 2, 2}}));
    EXPECT_TRUE(batches[0].Material->enableInstancing);
    EXPECT_NE(batches[0].Material->mainTexture, batches[3].Material->mainTexture);
    EXPECT_EQ(Engine::Graphics::nullBackend()->lastFrame().size(), 4u);
}

TEST_F(MapRendererTest, TypesWithoutMaterialOrUnknownIdsAreNeitherDrawnNorCollidable) {
    map->At({0, 0, 0}).blockType = "ghost";    // texture missing
    map->At({0, 1, 0}).blockType = "bare";     // template without renderer
    map->At({0, 2, 0}).blockType = "removed";  // not in the table
    map->At({0, 3, 0}).blockType = "";
    map->At({0, 4, 0}).isAlive = false;
    renderer().SetVisibleDepthRange(0, 0);
    renderer().SetMap(map);
    const auto drawn = DrawnCells();
    for (int x = 0; x < 5; ++x) EXPECT_EQ(drawn.count(Cell{0, x, 0}), 0u) << x;
    // 64 blocks less the five changed ones. The single layer hides nothing, so drawn blocks and
    // colliders must agree.
    EXPECT_EQ(drawn.size(), 59u);
    EXPECT_EQ(renderer().BlockColliderCount(), 59u);
}

TEST_F(MapRendererTest, ReplaceBlockRedrawsOnlyLivingDrawnCells) {
    // Both layers are outer ones, so all 128 blocks are drawn and a changed count can only come
    // from ReplaceBlock.
    renderer().SetVisibleDepthRange(0, 1);
    renderer().SetMap(map);
    const auto before = renderer().RenderBatches().front().Cells;

    // ReplaceBlock is given the state directly and the map is left as it was. A dead state leaves
    // the draw list untouched, even its order; taking a block away is the job of RemoveBlock.
    BlockState dead{"dirt", false, 0.0f, 10.0f};
    renderer().ReplaceBlock(0, 2, 2, nullptr, dead);
    renderer().ReplaceBlock(5, 2, 2, nullptr, BlockState{"dirt", true, 3.0f, 10.0f});  // outside the window
    ASSERT_EQ(renderer().RenderBatches().size(), 1u);
    EXPECT_EQ(renderer().RenderBatches().front().Cells, before);

    // A living drawn cell moves to the end of its (here new) batch.
    const auto& types = Delvik::Systems::Data::Loaders::BlocksLoader::LoadBlocks();
    // Half health selects the chipped mesh, which has no batch yet, so a second one is added after
    // the first.
    renderer().ReplaceBlock(0, 2, 2, types.Find("dirt"), BlockState{"dirt", true, 5.0f, 10.0f});
    ASSERT_EQ(renderer().RenderBatches().size(), 2u);
    EXPECT_EQ(renderer().RenderBatches()[1].Cells, (std::vector<Cell>{{0, 2, 2}}));
    // Nothing about this block changes, yet it is taken out of its batch and appended again. The
    // total of 128 below shows that it was moved and not added twice.
    renderer().ReplaceBlock(0, 3, 3, types.Find("dirt"), BlockState{"dirt", true, 10.0f, 10.0f});
    EXPECT_EQ(renderer().RenderBatches()[0].Cells.back(), (Cell{0, 3, 3}));
    EXPECT_EQ(DrawnCells().size(), 128u);

    // An empty type draws nothing any more.
    renderer().ReplaceBlock(0, 4, 4, nullptr, BlockState{"", true, 1.0f, 1.0f});
    EXPECT_EQ(DrawnCells().count(Cell{0, 4, 4}), 0u);
}

TEST_F(MapRendererTest, ARetypedBlockGetsTheColliderOfItsNewTypeAtOnce) {
    map->At({0, 5, 2}) = BlockState{"chest", true, 1.0f, 1.0f};
    renderer().SetVisibleDepthRange(0, 4);
    renderer().SetMap(map);
    // Answers null when no collider names the cell; an empty position never equals a cell, so such
    // colliders are passed over.
    auto colliderAt = [&](const Cell& cell) -> Engine::BoxCollider* {
        for (auto* c : renderer().ColliderContainer()->GetComponents<Engine::BoxCollider>())
            if (renderer().GetColliderPosition(*c) == cell) return c;
        return nullptr;
    };
    ASSERT_TRUE(colliderAt({0, 5, 2}) && colliderAt({0, 5, 2})->isTrigger());

    // The anvil's retype of a chest: the new block is solid for the instruments' overlaps now.
    const auto& types = Delvik::Systems::Data::Loaders::BlocksLoader::LoadBlocks();
    map->At({0, 5, 2}).blockType = "dirt";
    renderer().ReplaceBlock(0, 5, 2, types.Find("dirt"), map->At({0, 5, 2}));
    // Looked up afresh, since the earlier collider need not be the one that stands for the cell
    // after the replacement.
    auto* collider = colliderAt({0, 5, 2});
    ASSERT_TRUE(collider);
    EXPECT_FALSE(collider->isTrigger());
    std::array<Engine::BoxCollider*, 4> found{};
    // No world step comes before this query, so the new collider must already be known to physics.
    // Only the first n entries are filled, and the search stops there.
    const int n = Engine::Physics::OverlapBox(collider->bounds().center, glm::vec3(0.1f), found);
    EXPECT_TRUE(std::find(found.begin(), found.begin() + n, collider) != found.begin() + n);
}

TEST_F(MapRendererTest, RemoveBlockTakesTheMatrixAlsoBelowTheColliderLayers) {
    renderer().SetVisibleDepthRange(0, 7);
    renderer().SetMap(map);
    const auto colliders = renderer().BlockColliderCount();
    // Layer 6 is drawn but lies below the five collider layers, so of the two removals only the
    // one on layer 0 takes a collider: 320 becomes 319.
    for (const Cell c : {Cell{6, 1, 2}, Cell{0, 1, 2}}) {
        Kill(c);
        renderer().RemoveBlock(c.depth, c.x, c.y);
        EXPECT_EQ(DrawnCells().count(c), 0u);
    }
    EXPECT_EQ(renderer().BlockColliderCount(), colliders - 1);
    renderer().RemoveBlock(0, 1, 2);  // twice: nothing left to remove
    // Also covers the blocks around (6,1,2): it was enclosed, so its inner neighbours have to
    // appear once it is gone.
    ExpectDrawnAsSeen(0, 7);
}

// A hidden block must show the moment a neighbour stops covering it, whatever took the neighbour away,
// while every block of the collider layers keeps its collider.
TEST_F(MapRendererTest, AHiddenBlockIsDrawnOnceANeighbourNoLongerCoversIt) {
    const auto& types = Delvik::Systems::Data::Loaders::BlocksLoader::LoadBlocks();
    // Two layers from either end of window 0..4 and three cells from the nearest edge, so its six
    // neighbours are hidden at the start as well.
    const Cell inner{2, 3, 3};
    struct Case {
        const char* name;
        std::function<void()> change;
        std::ptrdiff_t instancesAdded;
        std::vector<Cell> drawn;
        std::size_t colliders;  // they follow the blocks, not what is drawn
    };
    const std::vector<Cell> aroundInner = {{1, 3, 3}, {3, 3, 3}, {2, 2, 3}, {2, 4, 3}, {2, 3, 2}, {2, 3, 4}};
    // Removing, replacing or chipping the inner block uncovers its six neighbours, which adds 6. A
    // removed top block takes one instance away and uncovers one, giving 0. A pulse or highlight
    // shows the hidden block itself, giving 1. Moving the window drops 64 blocks of layer 0 and
    // shows the 36 hidden ones of layer 1, giving -28. Only RemoveBlock takes a collider; a dead
    // state passed to ReplaceBlock leaves it.
    const Case cases[] = {
        // The map marks the block dead only after the renderer heard of it.
        {"a hidden block removed",
         [&] {
             renderer().RemoveBlock(inner.depth, inner.x, inner.y);
             Kill(inner);
         },
         6, aroundInner, 319u},
        {"a top block removed",
         [&] {
             renderer().RemoveBlock(0, 3, 3);
             Kill({0, 3, 3});
         },
         0,
         {{1, 3, 3}},
         319u},
        {"replaced by an item",
         [&] {
             map->At(inner) = BlockState{"chest", true, 1.0f, 1.0f};
             renderer().ReplaceBlock(inner.depth, inner.x, inner.y, types.Find("chest"), map->At(inner));
         },
         6, aroundInner, 320u},
        {"chipped",
         [&] {
             map->At(inner).health = 5.0f;
             renderer().ReplaceBlock(inner.depth, inner.x, inner.y, types.Find("dirt"), map->At(inner));
         },
         6, aroundInner, 320u},
        {"dead through a replace",
         [&] {
             Kill(inner);
             renderer().ReplaceBlock(inner.depth, inner.x, inner.y, nullptr, map->At(inner));
         },
         6, aroundInner, 320u},
        {"pulsed",
         [&] { renderer().PulseBlock(inner.depth, inner.x, inner.y, 1.2f, 5.0f); },
         1,
         {inner},
         320u},
        {"highlighted",
         [&] {
             renderer().HighlightBlock(inner.depth, inner.x, inner.y, {1, 0, 0, 1}, 5.0f);
         },
         1,
         {inner},
         320u},
        {"the window moved down", [&] { renderer().SetVisibleDepthRange(1, 4); }, 36 - 64, {{1, 3, 3}}, 256u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh map for each case. The changes reach it through the test object when they run,
        // so they act on this map and not on the one that existed when the table was built.
        map = MapFixture::MakeMap(8, 8, 10);
        renderer().SetVisibleDepthRange(0, 4);
        renderer().SetMap(map);
        const auto before = FrameInstances();
        // 320 blocks in five layers, less 36 hidden on each of layers 1 to 3, leaves 212.
        ASSERT_EQ(before, 5u * 64u - 3u * 36u);
        EXPECT_EQ(renderer().HiddenBlockCount(), 3u * 36u);
        EXPECT_EQ(DrawnCells().count(inner), 0u);

        c.change();
        // Both counts are made signed before subtracting, as the moved window draws fewer blocks
        // than before and an unsigned difference would wrap round.
        EXPECT_EQ(static_cast<std::ptrdiff_t>(FrameInstances()) - static_cast<std::ptrdiff_t>(before),
                  c.instancesAdded);
        for (const auto& cell : c.drawn)
            EXPECT_EQ(DrawnCells().count(cell), 1u) << cell.depth << cell.x << cell.y;
        ExpectDrawnAsSeen(renderer().MinVisibleDepth(), renderer().MaxVisibleDepth());
        EXPECT_EQ(renderer().BlockColliderCount(), c.colliders);
        renderer().SetVisibleDepthRange(0, 0);  // ends the animations before the next map
        // Six seconds outlast the 5 given to the pulse and the highlight.
        world.StepSeconds(6.0);
    }
}

TEST_F(MapRendererTest, WallsAndForeignCollidersAreNotBlockCollidersButTheOriginCellIs) {
    renderer().SetVisibleDepthRange(3, 6);
    renderer().SetMap(map);
    auto& holder = *renderer().ColliderContainer();
    EXPECT_EQ(holder.name(), "BlockColliders");
    EXPECT_EQ(holder.parent(), &renderer().sceneObject());
    ASSERT_EQ(holder.childCount(), 4u);
    const auto layout = MapRenderer::WallLayout(8, 8, 3, 6);
    for (std::size_t i = 0; i < 4; ++i) {
        auto& wall = holder.child(i);
        EXPECT_EQ(wall.name(), "BoundCollider");
        // Keeps the walls from catching the ray of a press meant for a block.
        EXPECT_EQ(wall.layer(), Engine::Scene::NameToLayer("Ignore Raycast"));
        auto* box = wall.GetComponent<Engine::BoxCollider>();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->center(), layout[i].centre);
        EXPECT_EQ(box->size(), layout[i].size);
        // A wall belongs to the container's children but stands for no cell, so the answer must be
        // empty and not some default cell.
        EXPECT_FALSE(renderer().GetColliderPosition(*box).has_value());
    }
    auto* foreign = world.scene().CreateObject("Shovel").AddComponent<Engine::BoxCollider>();
    EXPECT_FALSE(renderer().GetColliderPosition(*foreign).has_value());

    // Brings layer 0 into the window. The change replaces the container, so the reference taken
    // above must not be used from here on, and the loop asks for the container again.
    renderer().SetVisibleDepthRange(0, 2);
    const Engine::BoxCollider* origin = nullptr;
    for (auto* c : renderer().ColliderContainer()->GetComponents<Engine::BoxCollider>()) {
        // Cell (0,0,0) has its centre at zero, the same as a collider nobody placed, so a zero
        // centre must not be read as "no block".
        if (c->center() == glm::vec3(0.0f)) origin = c;
    }
    ASSERT_NE(origin, nullptr);
    EXPECT_EQ(renderer().GetColliderPosition(*origin), (Cell{0, 0, 0}));
}

TEST(MapRendererWalls, EncloseTheFootprintFromFourLayersAboveToTheLastLayersTop) {
    // 8 x 6 map, window 3..6: the walls run from y 1.5 (4.5 - 3) down to y -5.5 (0.5 - 6).
    const auto w = MapRenderer::WallLayout(8, 6, 3, 6);
    // The height is 1.5 + 5.5 = 7 and the middle (1.5 - 5.5) / 2 = -2. Cells are centred on whole
    // numbers, so the footprint runs from -0.5 to 7.5 in x and to 5.5 in z, with its middle at 3.5
    // and 2.5.
    const float c = -2.0f, h = 7.0f;
    EXPECT_EQ(w[0].centre, glm::vec3(3.5f, c, 5.5f));
    EXPECT_EQ(w[0].size, glm::vec3(8.0f, h, 0.1f));
    EXPECT_EQ(w[1].centre, glm::vec3(3.5f, c, -0.5f));
    EXPECT_EQ(w[1].size, glm::vec3(8.0f, h, 0.1f));
    EXPECT_EQ(w[2].centre, glm::vec3(7.5f, c, 2.5f));
    EXPECT_EQ(w[2].size, glm::vec3(0.1f, h, 6.0f));
    EXPECT_EQ(w[3].centre, glm::vec3(-0.5f, c, 2.5f));
    EXPECT_EQ(w[3].size, glm::vec3(0.1f, h, 6.0f));
}

TEST_F(MapRendererTest, TheDefaultWindowEndsTheWallsAtTheMapsLastLayer) {
    renderer().SetMap(map);  // window 0 .. int max
    // The end is cut to layer 9, so the walls run from 4.5 to -8.5, 13 units high. With the raw
    // int maximum they would be billions of units long.
    const auto expected = MapRenderer::WallLayout(8, 8, 0, 9);
    auto* box = renderer().ColliderContainer()->child(0).GetComponent<Engine::BoxCollider>();
    EXPECT_EQ(box->size(), expected[0].size);
    EXPECT_EQ(box->center(), expected[0].centre);
}

TEST_F(MapRendererTest, APressOnABlockNamesItsCellAndAnItemsTriggerCanBeClicked) {
    map->At({0, 5, 2}) = BlockState{"chest", true, 1.0f, 1.0f};
    Kill({0, 6, 6});
    renderer().SetVisibleDepthRange(0, 4);
    renderer().SetMap(map);
    renderer().RemoveBlock(0, 6, 6);
    world.Step();

    Click({0, 1, 3});
    Click({0, 5, 2});
    // The layer 0 block over this cell is dead and removed, so neither a collider nor a wall may
    // stop the ray above layer 1.
    Click({1, 6, 6});  // through the hole onto the layer below
    EXPECT_EQ(clicks, (std::vector<Cell>{{0, 1, 3}, {0, 5, 2}, {1, 6, 6}}));

    bool chestIsTrigger = false;
    for (auto* c : renderer().ColliderContainer()->GetComponents<Engine::BoxCollider>()) {
        if (renderer().GetColliderPosition(*c) == Cell{0, 5, 2}) chestIsTrigger = c->isTrigger();
    }
    EXPECT_TRUE(chestIsTrigger);

    clicks.clear();
    // Without a block under the pixel there must be no event at all, not one with a default cell.
    Engine::Input::QueueClick({2.0f, 2.0f});  // a corner of the screen, beside the map
    world.Step();
    EXPECT_TRUE(clicks.empty());
}

TEST_F(MapRendererTest, APressOverTheInterfaceNeverReachesTheMap) {
    renderer().SetVisibleDepthRange(0, 4);
    renderer().SetMap(map);
    world.Step();
    const auto at = fixture.ScreenPointOf(0, 3, 3);
    struct Case {
        const char* name;
        int overUiPointer;
        bool touch;
    };
    // The two cases use different pointer ids. In the touch case only pointer 7 counts as over the
    // interface, so a renderer that asked about the mouse for the accompanying button press would
    // let it through.
    const Case cases[] = {
        {"mouse over the interface", Engine::Input::MousePointerId, false},
        {"first touch over the interface", 7, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int over = c.overUiPointer;
        // Copies the id, because the function stays installed after this pass of the loop has
        // ended.
        Engine::Input::SetPointerOverUiTest([over](int pointer) { return pointer == over; });
        if (c.touch) {
            Engine::Input::QueueTouch(7, Engine::TouchPhase::Began, at);
            Engine::Input::QueueMouseButton(0, true, at);  // phones report a touch as button 0 too
        } else {
            Engine::Input::QueueClick(at);
        }
        world.Step();
        // Releases both kinds of press whichever case ran, so that the next one starts with
        // nothing held. The check comes after this step, so a click reported on release would be
        // caught too.
        Engine::Input::QueueTouch(7, Engine::TouchPhase::Ended, at);
        Engine::Input::QueueMouseButton(0, false, at);
        world.Step();
        EXPECT_TRUE(clicks.empty());
    }
    // The same touch with the interface elsewhere reaches the block.
    Engine::Input::SetPointerOverUiTest([](int) { return false; });
    Engine::Input::QueueTouch(7, Engine::TouchPhase::Began, at);
    world.Step();
    EXPECT_EQ(clicks, (std::vector<Cell>{{0, 3, 3}}));
}

// The fault the draw list invites: removing blocks shifts the positions of the others in their batch,
// so an animation that kept a position would write a neighbour's matrix.
TEST_F(MapRendererTest, RemovalsAmidRunningAnimationsKeepEveryLivingCellDrawnOnceInPlace) {
    map = MapFixture::MakeMap(6, 6, 4);
    map->At({0, 2, 2}) = BlockState{"chest", true, 1.0f, 1.0f};
    // All four layers are shown and, with at most five collider layers, all have colliders.
    renderer().SetVisibleDepthRange(0, 3);
    renderer().SetMap(map);
    world.Step();

    // The block under the chest dies; the chest falls onto layer 2 (the map swaps the two cells).
    Kill({1, 2, 2});
    renderer().RemoveBlock(1, 2, 2);
    // Called while the map still holds the chest at its old cell; the swap afterwards puts it at
    // (1,2,2) and the dead block above it.
    renderer().FallBlock(0, 2, 2, 1);
    std::swap(map->At({0, 2, 2}), map->At({1, 2, 2}));

    std::vector<Cell> removed;
    for (int x = 0; x < 6 && removed.size() < 27; ++x) {
        for (int y = 0; y < 6 && removed.size() < 27; ++y) {
            // Nine of the 36 columns have (x + y) divisible by 4, the chest's (2,2) among them,
            // which leaves exactly 27.
            if ((x + y) % 4 == 0 || (x == 2 && y == 2)) continue;
            // An odd sum takes layer 1, an even one layer 2: (0,1) gives {1,0,1} and (0,2) gives
            // {2,0,2}.
            removed.push_back({2 - (x + y) % 2, x, y});  // layers 1 and 2 of the one dirt batch
        }
    }
    ASSERT_EQ(removed.size(), 27u);
    // The other eight columns, all with even sums and so all on layer 1. None of them is ever
    // removed, so they must survive the whole loop.
    std::vector<Cell> pulsing;
    for (int x = 0; x < 6; ++x)
        for (int y = 0; y < 6; ++y)
            if ((x + y) % 4 == 0 && !(x == 2 && y == 2)) pulsing.push_back({1 + (x + y) % 2, x, y});

    for (std::size_t i = 0; i < removed.size(); ++i) {
        // Started again in each round, so that animations are under way at every removal.
        for (const auto& p : pulsing) renderer().PulseBlock(p.depth, p.x, p.y, 1.2f, 0.2f);
        // True for six of the 27 rounds, i = 0, 5, 10, 15, 20 and 25, which pick the blocks 0, 5,
        // 2, 7, 4 and 1, so highlight and pulse meet on different blocks.
        if (i % 5 == 0) {
            const auto& c = pulsing[i % pulsing.size()];
            renderer().HighlightBlock(c.depth, c.x, c.y, {1, 0, 0, 1}, 0.1f);
        }
        Kill(removed[i]);
        renderer().RemoveBlock(removed[i].depth, removed[i].x, removed[i].y);
        world.Step();
    }
    // Longer than the 0.2 and 0.1 seconds above, so the animations are over before the exact
    // comparisons.
    world.StepSeconds(1.0);

    ExpectDrawnAsSeen(0, 3);
    for (const auto& c : removed) EXPECT_EQ(DrawnCells().count(c), 0u);
    EXPECT_EQ(DrawnCells().count(Cell{1, 2, 2}), 1u) << "the chest landed on its new cell";
    // The diagonal holds the scale. It must be exactly 1 again, as a pulse that ended without
    // restoring its block, or wrote to a neighbour, would leave another value.
    for (const auto& b : renderer().RenderBatches())
        for (const auto& m : b.Matrices) EXPECT_EQ(glm::vec3(m[0].x, m[1].y, m[2].z), glm::vec3(1.0f));
}

}  // namespace
