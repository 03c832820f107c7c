/*
 * Checks how the map renderer animates single blocks: pulses that scale them, highlights that tint
 * them and falls that move them to a deeper layer. The tests start an animation, step the world
 * and look the cell up in the render batches, comparing its matrix, its material colour and the
 * number of batches with what they were before. Pulse and highlight hold a slot per cell while
 * they run, so the tests also start them again to see that the slot was freed. Hits, deaths,
 * rebuilds, deactivation and pauses are made to fall in the middle of an animation.
 */
#include "MapFixture.h"

#include "Delvik/Systems/Data/Loaders/BlocksLoader.h"
#include "Delvik/Systems/Rendering/MatrixExtensions.h"
#include "engine/Core/Time.h"
#include "engine/Physics/BoxCollider.h"
#include "engine/Physics/Physics.h"
#include "engine/Platform/Input.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

namespace {

using Delvik::Systems::Data::Models::BlockState;
using Delvik::Systems::Data::Models::Cell;
using Delvik::Systems::Data::Models::MapState;
using Delvik::Systems::Rendering::MapRenderer;
using Delvik::Systems::Rendering::RenderBatch;
using Testing::MapFixture;

const glm::vec4 Red{1.0f, 0.0f, 0.0f, 1.0f};

// Draws an 8 x 8 map of 10 layers, with a chest on the top layer and layers 0 to 6 visible, and
// records the clicks the renderer reports. The map and the renderer are separate: changing the
// map's state does not redraw a block until the renderer is told.
class BlockAnimationTest : public Testing::WorldTest {
protected:
    BlockAnimationTest() : fixture(world.scene(), assets.path()) {
        world.Step();
        // Set before the map is handed over, so the first drawing already holds the chest. The
        // block beneath it is drawn too, and several tests use that one.
        map->At({0, 4, 4}) = BlockState{"chest", true, 1.0f, 1.0f};
        renderer().SetVisibleDepthRange(0, 6);
        renderer().SetMap(map);
        renderer().OnBlockClicked.Subscribe([this](int d, int x, int y) { clicks.push_back({d, x, y}); });
    }
    // The time scale is global. Without this, a test that ends early while paused would leave game
    // time standing still for the tests after it.
    ~BlockAnimationTest() override { Engine::Time::SetTimeScale(1.0f); }

    MapRenderer& renderer() { return fixture.renderer(); }

    // The one drawn matrix of a cell (fails when it is not drawn exactly once).
    glm::mat4 MatrixOf(const Cell& c) {
        EXPECT_EQ(renderer().Batches().CountInstances(c), 1u) << c.depth << "/" << c.x << "/" << c.y;
        // The batch and index are looked up afresh at each call, because animations and hits move
        // a block between batches. When the cell is not drawn, a zero matrix comes back, so the
        // test fails without reading outside the list.
        const auto ref = renderer().Batches().Find(c);
        return ref ? renderer().RenderBatches()[ref->batch].Matrices[ref->index] : glm::mat4(0.0f);
    }
    // The first column's x is the scale along x, which holds as long as the block is not rotated.
    float ScaleOf(const Cell& c) { return MatrixOf(c)[0].x; }
    // Points into the renderer's own list, so fetch it again after a call that adds or removes
    // batches. It is null when the cell is not drawn.
    const RenderBatch* BatchHolding(const Cell& c) {
        const auto ref = renderer().Batches().Find(c);
        return ref ? &renderer().RenderBatches()[ref->batch] : nullptr;
    }
    // Lowers the health in the map first, then has the renderer draw the block anew from that
    // state. The block stays alive.
    void Hit(const Cell& c, float health) {
        auto& s = map->At(c);
        s.health = health;
        renderer().ReplaceBlock(c.depth, c.x, c.y,
                                Delvik::Systems::Data::Loaders::BlocksLoader::LoadBlocks().Find(s.blockType),
                                s);
    }
    // Changes the map alone. A test that wants the block gone from the picture must call
    // RemoveBlock as well.
    void Kill(const Cell& c) {
        map->At(c).isAlive = false;
        map->At(c).health = 0.0f;
    }

    // Must stay above the fixture: members are built in the order they are declared, and the
    // fixture is given this folder's path.
    Testing::TempFolder assets;
    MapFixture fixture;
    std::shared_ptr<MapState> map = MapFixture::MakeMap(8, 8, 10);
    std::vector<Cell> clicks;
};

TEST_F(BlockAnimationTest, PulseGrowsShrinksHoldsAndEndsWithTheMatrixAsItWas) {
    const Cell c{0, 2, 3};
    const auto before = MatrixOf(c);
    renderer().PulseBlock(c.depth, c.x, c.y, 1.2f, 0.2f);
    world.Step(5);  // the first step ran at the start: six steps of 1/60 s
    // Six steps of 1/60 s make 0.1 s, the moment of full size.
    EXPECT_NEAR(ScaleOf(c), 1.2f, 1e-4f);
    // Scaling must leave the translation alone: cell {0, 2, 3} sits at x = 2, y = -depth = 0, z =
    // 3.
    EXPECT_EQ(Delvik::Systems::Rendering::MatrixExtensions::GetPosition(MatrixOf(c)),
              glm::vec3(2.0f, 0.0f, 3.0f));
    world.StepSeconds(0.1);
    EXPECT_NEAR(ScaleOf(c), 1.0f, 0.021f);
    // Brings the total to about 0.32 s, past the pulse's 0.3 s. The match is exact because the
    // pulse ends on the old matrix itself, not on a scale that is merely close to 1.
    world.StepSeconds(0.12);
    EXPECT_EQ(MatrixOf(c), before);

    // The slot is free again: a new pulse runs.
    renderer().PulseBlock(c.depth, c.x, c.y, 1.2f, 0.2f);
    world.Step(3);
    EXPECT_GT(ScaleOf(c), 1.0f);
}

TEST_F(BlockAnimationTest, ASecondPulseWhileOneRunsDoesNothingAndAHitRestartsFromNormalSize) {
    const Cell c{0, 2, 3};
    const auto before = MatrixOf(c);
    renderer().PulseBlock(c.depth, c.x, c.y, 1.2f, 0.2f);
    world.Step(3);
    renderer().PulseBlock(c.depth, c.x, c.y, 1.2f, 0.2f);  // would remember the grown matrix
    // Long enough for both pulses to end. Had the second one started, it would have put the block
    // back at the grown size it found.
    world.StepSeconds(0.5);
    EXPECT_EQ(MatrixOf(c), before);

    renderer().PulseBlock(c.depth, c.x, c.y, 1.2f, 0.2f);
    world.Step(4);
    Hit(c, 9.0f);  // re-drawn at its normal size, at the end of its batch
    EXPECT_EQ(MatrixOf(c), before);
    // The hit must have freed the slot at once: the first pulse was only four frames old and would
    // otherwise still block this one.
    renderer().PulseBlock(c.depth, c.x, c.y, 1.2f, 0.2f);
    world.Step(2);
    EXPECT_GT(ScaleOf(c), 1.0f);
    world.StepSeconds(0.5);
    EXPECT_EQ(MatrixOf(c), before);
}

TEST_F(BlockAnimationTest, HighlightDrawsTheBlockRedForItsDurationThenPutsItBack) {
    const Cell c{1, 4, 4};                      // under the chest, so drawn
    const RenderBatch home = *BatchHolding(c);  // a copy: the list grows below
    const auto homeId = home.Id;
    const auto homeIndex = renderer().Batches().Find(c)->index;
    const auto batches = renderer().RenderBatches().size();

    renderer().HighlightBlock(c.depth, c.x, c.y, Red, 1.0f);
    // Stops the test here if no batch was added, because the next line takes the last batch to be
    // the red one.
    ASSERT_EQ(renderer().RenderBatches().size(), batches + 1);
    const auto& red = renderer().RenderBatches().back();
    EXPECT_EQ(red.Cells, (std::vector<Cell>{c}));
    EXPECT_EQ(red.Material->color, Red);
    EXPECT_EQ(red.Mesh, home.Mesh);
    // Other blocks share the home material, so tinting that one would turn them red too.
    EXPECT_NE(red.Material, home.Material) << "a material of its own";
    EXPECT_EQ(BatchHolding(c)->Material->color, Red);

    renderer().HighlightBlock(c.depth, c.x, c.y, Red, 1.0f);  // already flashing
    EXPECT_EQ(renderer().RenderBatches().size(), batches + 1);

    world.StepSeconds(0.9);
    EXPECT_EQ(BatchHolding(c)->Material->color, Red);
    world.StepSeconds(0.2);
    EXPECT_EQ(renderer().RenderBatches().size(), batches);
    EXPECT_EQ(BatchHolding(c)->Id, homeId);
    // The block returns to its old index as well as its old batch, so the highlight leaves no
    // change of order behind.
    EXPECT_EQ(renderer().Batches().Find(c)->index, homeIndex);
    EXPECT_EQ(MatrixOf(c),
              Delvik::Systems::Rendering::MatrixExtensions::TranslationScale({4.0f, -1.0f, 4.0f}));

    renderer().HighlightBlock(c.depth, c.x, c.y, Red, 1.0f);  // ended: can flash again
    EXPECT_EQ(renderer().RenderBatches().size(), batches + 1);
}

TEST_F(BlockAnimationTest, APulseAndAHighlightInAnyOrderLeaveTheBlockAtItsRestingSize) {
    struct Case {
        const char* name;
        bool pulseFirst;
        float highlightSeconds;  // the pulse takes 0.3 s
    };
    // The second animation starts four frames, about 0.07 s, after the first. In the second case
    // the highlight therefore ends near 0.17 s, inside the 0.3 s pulse; in the last it ends at 0.1
    // s, while the pulse runs to about 0.37 s.
    const Case cases[] = {
        {"pulse, then a highlight that outlasts it", true, 1.0f},
        {"pulse, then a highlight that ends first", true, 0.1f},
        {"highlight, then a pulse that ends first", false, 1.0f},
        {"highlight, then a pulse that outlasts it", false, 0.1f},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        const Cell c{1, 4, 4};  // under the chest, so drawn
        // All cases use the same cell, so a block left at a wrong size or colour would spoil the
        // next case too.
        const auto resting = MatrixOf(c);
        auto pulse = [&] { renderer().PulseBlock(c.depth, c.x, c.y, 1.2f, 0.2f); };
        auto highlight = [&] { renderer().HighlightBlock(c.depth, c.x, c.y, Red, tc.highlightSeconds); };
        tc.pulseFirst ? pulse() : highlight();
        world.Step(4);
        tc.pulseFirst ? highlight() : pulse();
        world.StepSeconds(1.5);
        // Compares with a block that no case touches, so the test does not depend on what the
        // normal colour is.
        EXPECT_EQ(BatchHolding(c)->Material->color, BatchHolding({0, 2, 3})->Material->color) << "put back";
        EXPECT_EQ(MatrixOf(c), resting);
    }
}

TEST_F(BlockAnimationTest, ABlockThatDiesWhileRedIsNotPutBack) {
    struct Case {
        const char* name;
        bool removed;  // the usual road: the death removes the block from the picture at once
    };
    for (const auto& k : {Case{"removed at death", true}, Case{"dead in the map only", false}}) {
        SCOPED_TRACE(k.name);
        // A column for each case, since the block of the first case is dead when the second
        // begins.
        const Cell c{0, k.removed ? 1 : 2, 5};
        const auto batches = renderer().RenderBatches().size();
        renderer().HighlightBlock(c.depth, c.x, c.y, Red, 1.0f);
        world.Step(5);
        Kill(c);
        if (k.removed) {
            renderer().RemoveBlock(c.depth, c.x, c.y);
            EXPECT_EQ(renderer().RenderBatches().size(), batches) << "the red batch went with the block";
        }
        // Past the end of the 1 s highlight. In the second case the renderer was never told of the
        // death, so the highlight's end has to notice it and drop the block instead of putting it
        // back.
        world.StepSeconds(1.1);
        EXPECT_EQ(renderer().RenderBatches().size(), batches);
        EXPECT_EQ(renderer().Batches().CountInstances(c), 0u);
    }
}

TEST_F(BlockAnimationTest, AHitOrARebuildDuringAHighlightLeavesTheBlockDrawnOnce) {
    const Cell hit{0, 1, 1}, rebuilt{0, 6, 1};
    const auto batches = renderer().RenderBatches().size();
    renderer().HighlightBlock(hit.depth, hit.x, hit.y, Red, 1.0f);
    renderer().HighlightBlock(rebuilt.depth, rebuilt.x, rebuilt.y, Red, 1.0f);
    world.Step(3);

    Hit(hit, 8.0f);  // a stickman's blow while it flashes: stops the flash, keeps the block
    EXPECT_EQ(renderer().Batches().CountInstances(hit), 1u);
    EXPECT_NE(BatchHolding(hit)->Material->color, Red);

    // The range was 0 to 6, so this change rebuilds the list, and the red batch must go with the
    // old one.
    renderer().SetVisibleDepthRange(0, 5);  // the rebuilt list draws every block itself
    EXPECT_EQ(renderer().RenderBatches().size(), batches);
    // Waits past the time both highlights would have ended. A put-back that still ran would add a
    // second copy of its block and raise the count to 2.
    world.StepSeconds(1.2);
    EXPECT_EQ(renderer().RenderBatches().size(), batches);
    EXPECT_EQ(renderer().Batches().CountInstances(hit), 1u);
    EXPECT_EQ(renderer().Batches().CountInstances(rebuilt), 1u);
}

TEST_F(BlockAnimationTest, AnimationsCutShortByDeactivationCleanUpAndFreeTheirSlots) {
    const Cell red{0, 1, 1}, pulsing{0, 2, 2};
    const auto batches = renderer().RenderBatches().size();
    renderer().HighlightBlock(red.depth, red.x, red.y, Red, 1.0f);
    renderer().PulseBlock(pulsing.depth, pulsing.x, pulsing.y, 1.2f, 0.2f);
    world.Step(3);
    // Deactivation stops both animations midway, so neither reaches its normal end; the block's
    // look must be restored all the same.
    renderer().sceneObject().SetActive(false);
    world.Step();
    renderer().sceneObject().SetActive(true);
    EXPECT_EQ(renderer().RenderBatches().size(), batches);
    EXPECT_NE(BatchHolding(red)->Material->color, Red);
    EXPECT_EQ(ScaleOf(pulsing), 1.0f);

    // Accepted only if the slots were released. A cell still marked as busy would ignore the new
    // highlight or pulse.
    renderer().HighlightBlock(red.depth, red.x, red.y, Red, 1.0f);
    EXPECT_EQ(BatchHolding(red)->Material->color, Red);
    renderer().PulseBlock(pulsing.depth, pulsing.x, pulsing.y, 1.2f, 0.2f);
    world.Step(2);
    EXPECT_GT(ScaleOf(pulsing), ScaleOf(Cell{0, 3, 3}));
}

TEST_F(BlockAnimationTest, HighlightBlocksFlashesEachListedCell) {
    const std::vector<Cell> cells{{0, 0, 0}, {0, 7, 7}, {2, 3, 4}};
    const auto batches = renderer().RenderBatches().size();
    renderer().HighlightBlocks(cells, Red, 1.0f);
    // The cells do not share one red batch: three cells add three batches.
    EXPECT_EQ(renderer().RenderBatches().size(), batches + cells.size());
    for (const auto& c : cells) EXPECT_EQ(BatchHolding(c)->Material->color, Red);
}

TEST_F(BlockAnimationTest, WhilePausedHighlightsStayRedAndPulsesAndFallsStandStill) {
    const Cell red{0, 1, 1}, pulsing{0, 2, 2}, chest{0, 4, 4};
    // Empties the cell below the chest so that the chest has room to fall one layer.
    Kill({1, 4, 4});
    renderer().RemoveBlock(1, 4, 4);
    renderer().PulseBlock(pulsing.depth, pulsing.x, pulsing.y, 1.2f, 0.2f);
    renderer().FallBlock(chest.depth, chest.x, chest.y, 1);
    renderer().HighlightBlock(red.depth, red.x, red.y, Red, 1.0f);
    world.Step(2);
    const float scale = ScaleOf(pulsing);
    const float height = MatrixOf(chest)[3].y;

    Engine::Time::SetTimeScale(0.0f);
    // Twice the highlight's length. The red colour remains because its time is game time, and
    // scale and height match exactly because no frame advances them.
    world.StepSeconds(2.0);
    EXPECT_EQ(BatchHolding(red)->Material->color, Red);
    EXPECT_EQ(ScaleOf(pulsing), scale);
    EXPECT_EQ(MatrixOf(chest)[3].y, height);

    Engine::Time::SetTimeScale(1.0f);
    world.StepSeconds(1.5);
    EXPECT_NE(BatchHolding(red)->Material->color, Red);
    EXPECT_EQ(ScaleOf(pulsing), 1.0f);
    // The chest is now found under the cell it fell to. The old block there was removed, so the
    // one matrix at that cell must be the chest's, at y = -1.
    EXPECT_EQ(MatrixOf(Cell{1, 4, 4})[3].y, -1.0f);
}

TEST_F(BlockAnimationTest, AFallingItemLandsExactlyOnItsTargetAndIsClickedThere) {
    const Cell chest{0, 4, 4};
    for (int d : {1, 2, 3}) {
        Kill({d, 4, 4});
        renderer().RemoveBlock(d, 4, 4);
    }
    // The fall starts while the map still has the chest at the top, and the map is swapped right
    // after. Until it lands, the renderer keeps the block under its starting cell, which is why
    // the check on the way down still asks for that one.
    renderer().FallBlock(chest.depth, chest.x, chest.y, 3);
    std::swap(map->At(chest), map->At({3, 4, 4}));
    world.Step(2);
    EXPECT_LT(MatrixOf(chest)[3].y, 0.0f) << "on its way down";
    world.StepSeconds(1.5);

    const Cell landed{3, 4, 4};
    const auto m = MatrixOf(landed);
    EXPECT_EQ(Delvik::Systems::Rendering::MatrixExtensions::GetPosition(m), glm::vec3(4.0f, -3.0f, 4.0f));
    // Colliders are matched by the cell the renderer gives for them, so this also shows that the
    // chest's collider now answers for the landing cell.
    const Engine::BoxCollider* collider = nullptr;
    for (auto* c : renderer().ColliderContainer()->GetComponents<Engine::BoxCollider>())
        if (renderer().GetColliderPosition(*c) == landed) collider = c;
    ASSERT_NE(collider, nullptr);
    EXPECT_EQ(collider->center(), glm::vec3(4.0f, -3.0f, 4.0f)) << "the collider lands with the block";

    // The click is queued and handled in the next step. Comparing the whole list shows that it was
    // reported once, for the landing cell and not for the starting one.
    Engine::Input::QueueClick(fixture.ScreenPointOf(3, 4, 4));
    world.Step();
    EXPECT_EQ(clicks, (std::vector<Cell>{landed}));
}

TEST_F(BlockAnimationTest, FallsThatCannotRunLeaveTheBlockWhereItIsDrawn) {
    struct Case {
        const char* name;
        Cell from;
        int target;
    };
    // Written to the map before the range changes, because that change rebuilds the drawing and so
    // brings in the chest.
    map->At({6, 1, 1}) = BlockState{"chest", true, 1.0f, 1.0f};  // drawn, but below the collider layers
    renderer().SetVisibleDepthRange(0, 7);
    // The map has layers 0 to 9, so 10 and -1 are the first targets outside it at either end. The
    // last case starts from layer 8, outside the visible 0 to 7.
    const Case cases[] = {
        {"target below the map", {0, 4, 4}, 10},
        {"target above the map", {0, 4, 4}, -1},
        {"no collider", {6, 1, 1}, 7},
        {"not drawn", {8, 1, 1}, 9},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        renderer().FallBlock(k.from.depth, k.from.x, k.from.y, k.target);
        // Gives a fall that wrongly started time to move the block before it is compared with its
        // resting place.
        world.StepSeconds(0.5);
        // MatrixOf reports a failure for a cell that is not drawn, so the last case is left out
        // here and checked after the loop.
        if (renderer().Batches().CountInstances(k.from)) {
            EXPECT_EQ(MatrixOf(k.from), Delvik::Systems::Rendering::MatrixExtensions::TranslationScale(
                                            Delvik::Systems::Rendering::MatrixExtensions::CellPosition(
                                                k.from.depth, k.from.x, k.from.y)));
        }
    }
    EXPECT_EQ(renderer().Batches().CountInstances(Cell{8, 1, 1}), 0u);
}

}  // namespace
