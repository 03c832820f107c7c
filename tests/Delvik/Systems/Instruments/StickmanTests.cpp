/*
 * Follows a crew of stickmen from purchase to digging: how many are placed, which block each one
 * picks, when it walks or digs, and what happens when the ground is gone. StartCrew writes the
 * crew's strength and size into the data and starts the level; the crew then acts as the world
 * steps. Tests either wait for a condition within a limit of steps, or move a stickman by hand and
 * run a single step to see one decision. Damage comes in through an animation event, and a block's
 * destruction through the interaction service.
 */
#include "Delvik/Systems/Instruments/AnimationEventStub.h"
#include "Delvik/Systems/Instruments/InstrumentsFixture.h"
#include "Delvik/Systems/Instruments/Stickman.h"
#include "engine/Animation/Animator.h"
#include "engine/Physics/Rigidbody.h"

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace Testing {
namespace {

using Delvik::Systems::Instruments::Stickman;

class StickmanTest : public InstrumentsFixture {
protected:
    // Both values go into the data before StartLevel writes it. A value of 0 leaves the crew
    // locked whatever the count; with 1 or more the members are already placed once the two steps
    // are over.
    Stickman& StartCrew(float value, float count) {
        Data("stickman").value = value;
        Data("stickman").perks["stickman_count"] = count;
        StartLevel();
        auto& crew = Add<Stickman>("Stickman");
        world.Step(2);
        return crew;
    }
    // A position inside the cell span of `depth`.
    static glm::vec3 At(int depth, float x, float y) { return {x, -static_cast<float>(depth) - 0.07f, y}; }
};

// Locked, the count of 3 places no one. The purchase brings in 3, and the perk's next level, 3 +
// 1, adds one member to those already there instead of a new crew.
TEST_F(StickmanTest, TheCrewComesWithThePurchaseAndGrowsWithItsCount) {
    auto& crew = StartCrew(0.0f, 3.0f);
    EXPECT_TRUE(crew.InstrumentObjects().empty());
    Upgrade("stickman");
    EXPECT_EQ(crew.InstrumentObjects().size(), 3u);
    UpgradePerk("stickman", "stickman_count");
    EXPECT_EQ(crew.InstrumentObjects().size(), 4u);
    // Any other change places no one more.
    Upgrade("pickaxe");
    EXPECT_EQ(crew.InstrumentObjects().size(), 4u);
    EXPECT_EQ(crew.ActiveInstruments().size(), 4u);
}

// Distance is compared across the layer, without the height. In the second case the neighbours on
// layer 1 are 1 unit away while 0,2,2 lies straight above at 0, so the upper block wins, although
// in space it is 1.07 away. In the third case 1,2,2 is alive too, both are at 0, and the
// stickman's own layer is preferred.
TEST_F(StickmanTest, TargetChoice) {
    struct Case {
        const char* name;
        std::vector<Cell> dead;
        glm::vec3 position;
        std::optional<Cell> target;
    };
    auto layer = [](int z) {
        std::vector<Cell> cells;
        for (int x = 0; x < 3; ++x)
            for (int y = 0; y < 3; ++y) cells.push_back({z, x, y});
        return cells;
    };
    auto join = [](std::vector<Cell> a, const std::vector<Cell>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    auto layer0But22 = layer(0);
    // Relies on the loop order in layer, where x and y both end at 2 and so 2,2 comes last.
    layer0But22.pop_back();  // 0,2,2 stays alive
    for (const auto& c : std::vector<Case>{
             {"nearest on its own layer", layer(0), At(1, 0.2f, 1.9f), Cell{1, 0, 2}},
             {"the layer above when strictly nearer", join(layer0But22, {{1, 2, 2}}), At(1, 2.0f, 2.0f),
              Cell{0, 2, 2}},
             {"its own layer on a tie", layer0But22, At(1, 2.0f, 2.0f), Cell{1, 2, 2}},
             {"the layer below when both are empty", join(layer(0), layer(1)), At(1, 1.0f, 1.0f),
              Cell{2, 1, 1}},
             {"none when the block is out of reach", join(layer(3), layer(4)), At(4, 1.0f, 1.0f),
              std::nullopt},
         }) {
        // In the last case layer 5 is still whole under layers 0 to 2, yet no target is given: a
        // living block below is not enough by itself.
        SCOPED_TRACE(c.name);
        auto& crew = StartCrew(1.0f, 1.0f);
        for (const auto& d : c.dead) Kill(d.depth, d.x, d.y);
        const auto found = crew.FindNextTargetFor(c.position);
        ASSERT_EQ(found.has_value(), c.target.has_value());
        if (found) {
            EXPECT_EQ((Cell{found->Depth, found->X, found->Y}), *c.target);
            // The target's position is the block's centre in world space, with depth as negative
            // height.
            EXPECT_EQ(found->Position, glm::vec3(c.target->x, -c.target->depth, c.target->y));
        }
        NextCase();
    }
}

TEST_F(StickmanTest, AStickmanWalksToItsTargetFacesItAndDigs) {
    auto& crew = StartCrew(1.0f, 1.0f);
    ClearPlayed();
    const auto alive = AliveCount();
    // Any sign of digging ends the wait: a living block that has lost health, or one block fewer
    // than before. The limit of 1200 steps turns a stickman that never arrives into a failure
    // instead of an endless loop.
    ASSERT_TRUE(world.StepUntil(
        [&] {
            for (const auto& s : level->mapService->CurrentState()->blockStates)
                if (s.isAlive && s.health < BlockHealth) return true;
            return AliveCount() < alive;
        },
        1200));
    const auto played = Played();
    // A stickman's hit plays the same effect as the pickaxe's but at volume 0.6 instead of 1,
    // which tells the two apart.
    EXPECT_NE(std::find(played.begin(), played.end(), std::make_pair(SfxName(SfxKey::Click), 0.6f)),
              played.end());
    EXPECT_EQ(crew.InstrumentObjects().size(), 1u);
}

TEST_F(StickmanTest, ABlowLandsOnlyOnTheBlockTheStickmanStandsAtAndFaces) {
    // A single row of 8 blocks leaves room to stand far from the target. The size is set before
    // StartCrew because the map file is written there.
    width = 8;
    height = 1;
    auto& crew = StartCrew(1.0f, 1.0f);
    Upgrade("stickman");
    auto& stickman = *crew.InstrumentObjects().front();
    ASSERT_TRUE(world.StepUntil([&] { return crew.TargetOf(stickman).has_value(); }, 60));
    const auto target = *crew.TargetOf(stickman);
    // The blow of a dig begun elsewhere falls while the stickman is far from its target.
    auto far = target.Position;
    // Goes to the end of the row farther from the target. A target at x 3 sends it to 7 and one at
    // x 4 sends it to 0, so the gap is at least 4 units.
    far.x = target.X < width / 2 ? static_cast<float>(width - 1) : 0.0f;
    stickman.transform().SetPosition(far);
    // Fires the blow by hand, as the dig animation would, without a step in between that could
    // give the stickman time to walk back or choose again.
    stickman.GetComponent<Delvik::Systems::Instruments::AnimationEventStub>()->DispatchEvent("TakeDamage");
    EXPECT_EQ(cell(target.Depth, target.X, target.Y).health, BlockHealth);

    // Walking up to it and digging, the blow lands.
    ASSERT_TRUE(world.StepUntil(
        [&] {
            for (const auto& s : level->mapService->CurrentState()->blockStates)
                if (s.health < BlockHealth) return true;
            return false;
        },
        1200));
}

// Being put away keeps the object. After the new map appears the same one is active again, so the
// upgrade ends with 2 objects in total and not 3.
TEST_F(StickmanTest, AStickmanPutAwayForWantOfWorkComesBackWithTheWork) {
    auto& crew = StartCrew(1.0f, 1.0f);
    Upgrade("stickman");
    ASSERT_EQ(crew.ActiveInstruments().size(), 1u);
    // With every layer gone there is neither a block to stand on nor one to be put back on.
    for (int z = 0; z < layers; ++z) KillLayer(z);
    ASSERT_TRUE(world.StepUntil([&] { return crew.ActiveInstruments().empty(); }, 600)) << "fell off the map";

    // A new map: the crew member is placed again and a crew upgrade adds one more.
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y) {
            // The state and the collider are both needed: the state makes the block a target, the
            // collider gives the crew ground to stand on. Layer 0 alone is enough work to bring
            // the member back.
            cell(0, x, y) = {"dirt", true, BlockHealth, BlockHealth};
            renderer->AddCollider({0, x, y});
        }
    world.Step(2);
    EXPECT_EQ(crew.ActiveInstruments().size(), 1u);
    UpgradePerk("stickman", "stickman_count");
    EXPECT_EQ(crew.ActiveInstruments().size(), 2u);
    EXPECT_EQ(crew.InstrumentObjects().size(), 2u);
}

// Within 2 units of its target a stickman digs only once it faces the block to within 10 degrees;
// otherwise it keeps walking and turning.
TEST_F(StickmanTest, ItDigsOnlyCloseToItsTargetAndFacingIt) {
    struct Case {
        float distance;
        float turnedAway;  // degrees between its forward axis and the target
        bool digs;
    };
    // The angles 9 and 11 lie on either side of the 10 degree limit, the distances 1.9 and 2.1 on
    // either side of the 2 unit one. Each case breaks at most one of the two conditions.
    for (const auto& c : std::vector<Case>{{1.0f, 0.0f, true},
                                           {1.0f, 9.0f, true},
                                           {1.0f, 11.0f, false},
                                           {1.0f, 90.0f, false},
                                           {1.9f, 0.0f, true},
                                           {2.1f, 0.0f, false}}) {
        SCOPED_TRACE(::testing::Message() << c.distance << " units, " << c.turnedAway << " degrees");
        auto& crew = StartCrew(1.0f, 1.0f);
        auto& stickman = *crew.InstrumentObjects().front();
        ASSERT_TRUE(world.StepUntil([&] { return crew.TargetOf(stickman).has_value(); }, 60));
        const auto target = *crew.TargetOf(stickman);
        // Standing west of the block at its height, looking east turned by the case's angle.
        const glm::vec3 from = target.Position - glm::vec3(c.distance, 0.0f, 0.0f);
        stickman.transform().SetPosition(from);
        // A turn of 90 degrees about y takes the forward axis from +z to +x, straight at the
        // block; the case's angle is added on top.
        stickman.transform().SetRotation(
            glm::angleAxis(glm::radians(90.0f + c.turnedAway), glm::vec3(0.0f, 1.0f, 0.0f)));
        // A single step, so that the stickman decides from this pose before it has walked or
        // turned out of it.
        world.Step();
        auto* animator = stickman.GetComponent<Engine::Animator>();
        ASSERT_NE(animator, nullptr);
        EXPECT_EQ(animator->GetBool("IsWalking"), !c.digs);
        NextCase();
    }
}

// Nothing holds a stickman up over a column dug to the bottom: once below the map it is put back on
// the first living layer, at rest and with its target forgotten.
TEST_F(StickmanTest, AStickmanFallingPastTheMapIsPutBackOnIt) {
    auto& crew = StartCrew(1.0f, 1.0f);
    // Makes layer 1 the first with living blocks, so the height checked below cannot be mistaken
    // for the top of the map.
    KillLayer(0);
    auto& stickman = *crew.InstrumentObjects().front();
    ASSERT_TRUE(world.StepUntil([&] { return crew.TargetOf(stickman).has_value(); }, 60));
    // With 6 layers this is a height of -7.5, well under the lowest blocks at -5.
    stickman.transform().SetPosition({1.0f, -static_cast<float>(layers) - 1.5f, 1.0f});
    stickman.GetComponent<Engine::Rigidbody>()->SetVelocity({0.0f, -30.0f, 0.0f});
    world.Step();
    EXPECT_TRUE(stickman.activeSelf());
    EXPECT_EQ(crew.InstrumentObjects().size(), 1u);
    const auto p = stickman.transform().position();
    // The height is fixed by the layer, while any column inside the map is accepted.
    EXPECT_NEAR(p.y, -1.0f, 0.1f);  // layer 1, the first with living blocks
    EXPECT_GE(p.x, 0.0f);
    EXPECT_LT(p.x, width);
    EXPECT_GE(p.z, 0.0f);
    EXPECT_LT(p.z, height);
    // Coming from -30, a speed this small shows the fall was stopped and not carried over; the
    // margin leaves room for one step of gravity.
    EXPECT_GT(stickman.GetComponent<Engine::Rigidbody>()->velocity().y, -1.0f);
}

// The extra is cut down to a whole number: 2.5 pays 2 with a label, 0.5 pays 0 without one. Dirt
// has no diamondReward, so the total comes from the perk alone.
TEST_F(StickmanTest, ATargetedBlockDestroyedByAnythingMayPayExtraDiamonds) {
    struct Case {
        float extra;
        int diamonds;
        std::size_t labels;
    };
    for (const auto& c : std::vector<Case>{{2.5f, 2, 1}, {0.5f, 0, 0}}) {
        SCOPED_TRACE(c.extra);
        Data("stickman").perks["stickman_diamond_chance"] = 1.0f;
        Data("stickman").perks["stickman_diamond_extra"] = c.extra;
        auto& crew = StartCrew(1.0f, 1.0f);
        auto& stickman = *crew.InstrumentObjects().front();
        // The destroyed block has to be one a stickman is after, so the test waits for a target
        // before it strikes.
        ASSERT_TRUE(world.StepUntil([&] { return crew.TargetOf(stickman).has_value(); }, 60));
        const auto target = *crew.TargetOf(stickman);
        const auto labels = LabelCount();
        // A blow from elsewhere, as the pickaxe's would be.
        level->interactionService->ApplyDamage(100.0f, target.Depth, target.X, target.Y);
        EXPECT_EQ(Diamonds(), c.diamonds);
        EXPECT_EQ(LabelCount() - labels, c.labels);
        // No step has run since the blow, so the target is dropped as part of the destruction
        // itself and not at the stickman's next update.
        EXPECT_FALSE(crew.TargetOf(stickman));
        NextCase();
    }
}

}  // namespace
}  // namespace Testing
