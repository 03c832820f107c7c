/*
 * Runs the three falling instruments on a small map and checks when they drop, what they hit and
 * when the next drop is due. A test sets values and perks, starts the instrument, waits for its
 * drop, moves that drop over a known column and lets physics carry it down. Perk chances are set
 * to 0 or 1, so outcomes do not depend on luck. Start must come after changes to the data and
 * before changes to cells, because it builds the level from the former and creates the latter.
 * Tests with several cases call NextCase to clear the scene between them.
 */
#include "Delvik/Systems/Instruments/Anvil.h"
#include "Delvik/Systems/Instruments/InstrumentsFixture.h"
#include "Delvik/Systems/Instruments/Shovel.h"
#include "Delvik/Systems/Instruments/TNT.h"
#include "engine/Physics/Rigidbody.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace Testing {
namespace {

using Delvik::Systems::Instruments::Anvil;
using Delvik::Systems::Instruments::FallingInstrument;
using Delvik::Systems::Instruments::Shovel;
using Delvik::Systems::Instruments::TNT;

class FallingInstrumentsTest : public InstrumentsFixture {
protected:
    template <typename T>
    T& Start(const std::string& id, float value) {
        // Written before the level starts, so the instrument sees this value from its first setup.
        // The two steps at the end use about 0.03 s of the first interval, which the tolerances of
        // 0.05 allow for.
        Data(id).value = value;
        StartLevel();
        auto& instrument = Add<T>(id);
        world.Step(2);
        return instrument;
    }
    // Steps until the instrument has dropped, then moves the drop over the column (x, y), as high.
    static Engine::SceneObject& DropOver(TestWorld& world, FallingInstrument& instrument, int x, int y) {
        // 2000 steps are about 33 s at 60 steps a second, well beyond the usual interval of 5 s.
        EXPECT_TRUE(world.StepUntil([&] { return instrument.IsInstrumentActive(); }, 2000));
        auto& go = *instrument.ActiveInstruments().front();
        auto p = go.transform().position();
        // The instrument picks its own column; moving the drop makes the landing cell predictable.
        // Cell y goes into world z, and the height is kept so that the fall is not cut short.
        go.transform().SetPosition({static_cast<float>(x), p.y, static_cast<float>(y)});
        return go;
    }
    static bool Landed(TestWorld& world, FallingInstrument& instrument) {
        // True once no instance is shown. That also happens after a refusal or a fall past the
        // map, so callers check the blocks separately.
        return world.StepUntil([&] { return !instrument.IsInstrumentActive(); }, 600);
    }
    int DamagedCells() const {
        int n = 0;
        // Destroyed cells count too, since their health is below the full value as well.
        for (const auto& s : level->mapService->CurrentState()->blockStates)
            n += s.health < BlockHealth ? 1 : 0;
        return n;
    }
};

TEST_F(FallingInstrumentsTest, TheFirstDropOfABoughtShovelComesOneIntervalAfterThePurchase) {
    auto& shovel = Start<Shovel>("shovel", 0.0f);
    // Four intervals pass without a drop, so the wait does not build up before the purchase: the
    // upgrade starts a full 5 s.
    world.StepSeconds(20.0);
    EXPECT_TRUE(shovel.InstrumentObjects().empty());
    Upgrade("shovel");
    EXPECT_FLOAT_EQ(shovel.TimeToSpawn(), 5.0f);
    world.StepSeconds(4.9);
    EXPECT_FALSE(shovel.IsInstrumentActive());
    world.StepSeconds(0.2);
    ASSERT_TRUE(shovel.IsInstrumentActive());
    // The drop starts at height 10; the tolerance covers the few steps it may have been falling.
    EXPECT_NEAR(shovel.ActiveInstruments().front()->transform().position().y, 10.0f, 0.1f);
}

TEST_F(FallingInstrumentsTest, ASpawnSpeedBoosterDividesOnlyTheIntervalsSetWhileItIsActive) {
    auto& tnt = Start<TNT>("tnt", 1.0f);
    ASSERT_NEAR(tnt.TimeToSpawn(), 5.0f, 0.05f);
    Activate("tnt_spawn_speed");
    world.StepSeconds(1.0);
    // The running wait went from 5 to 4 in one second, so the booster did not shorten it. The
    // interval set after the landing is 5 / 2 = 2.5.
    EXPECT_NEAR(tnt.TimeToSpawn(), 4.0f, 0.05f);
    DropOver(world, tnt, 1, 1);
    ASSERT_TRUE(Landed(world, tnt));
    EXPECT_NEAR(tnt.TimeToSpawn(), 2.5f, 0.05f);
}

TEST_F(FallingInstrumentsTest, TntBlowsUpTheCubeAroundTheTouchedBlockInsideTheMapOnly) {
    struct Case {
        const char* name;
        float wideChance, destroyChance;
        int alive, damaged;
    };
    for (const auto& c : std::vector<Case>{
             // Corner column 0,0: columns 0..1 x 0..1 of layers 0 and 1 (the layer above is outside).
             {"ordinary blow", 0.0f, 0.0f, 54, 8},
             {"destroy chance 1", 0.0f, 1.0f, 46, 8},
             // The wide cube reaches two cells each way: every column of the 3 x 3 map, layers 0..2.
             {"wide blow", 1.0f, 0.0f, 54, 27},
         }) {
        SCOPED_TRACE(c.name);
        // A chance of 1 always applies and 0 never does, which makes each blow repeatable.
        Data("tnt").perks["tnt_wide_chance"] = c.wideChance;
        Data("tnt").perks["tnt_destroy_chance"] = c.destroyChance;
        auto& tnt = Start<TNT>("tnt", 2.0f);
        const auto total = AliveCount();
        // 3 x 3 columns of 6 layers. The expected counts follow from it: 2 x 2 x 2 = 8 cells for
        // an ordinary blow, 54 - 8 = 46 left when they are destroyed, and 3 x 3 x 3 = 27 for a
        // wide one.
        ASSERT_EQ(total, 54);
        ClearPlayed();
        DropOver(world, tnt, 0, 0);
        ASSERT_TRUE(Landed(world, tnt));
        EXPECT_EQ(AliveCount(), c.alive);
        EXPECT_EQ(DamagedCells(), c.damaged);
        // Two layers below the touched block, this cell is reached by the wide cube alone and
        // loses the TNT's value of 2. Layer 3 is out of reach in each case.
        EXPECT_EQ(cell(2, 0, 0).health, c.wideChance > 0 ? BlockHealth - 2 : BlockHealth);
        EXPECT_EQ(cell(3, 0, 0).health, BlockHealth);
        const auto played = Played();
        EXPECT_NE(std::find(played.begin(), played.end(), std::make_pair(SfxName(SfxKey::TNT), 0.6f)),
                  played.end());
        NextCase();
    }
}

TEST_F(FallingInstrumentsTest, ADropOverADugColumnFallsToItsFirstBlockOrPastTheMap) {
    struct Case {
        const char* name;
        int dugLayers;
        bool blows;
    };
    for (const auto& c : std::vector<Case>{{"first block below", 2, true}, {"dug to the bottom", 6, false}}) {
        SCOPED_TRACE(c.name);
        auto& tnt = Start<TNT>("tnt", 1.0f);
        for (int z = 0; z < c.dugLayers; ++z) Kill(z, 0, 0);

        world.Step();
        // A copy, taken after the digging, so that the comparison sees the blow and not the killed
        // cells.
        const auto before = level->mapService->CurrentState()->blockStates;
        DropOver(world, tnt, 0, 0);
        // Past the bottom it is put away as after its last contact, and the next drop is due again.
        ASSERT_TRUE(Landed(world, tnt));
        EXPECT_EQ(before != level->mapService->CurrentState()->blockStates, c.blows);
        if (c.blows) {
            EXPECT_LT(cell(c.dugLayers, 0, 0).health, BlockHealth);
        }
        EXPECT_NEAR(tnt.TimeToSpawn(), 5.0f, 0.05f);
        NextCase();
    }
}

TEST_F(FallingInstrumentsTest, AnAnvilSmashesDownUntilItsBudgetIsSpent) {
    auto& anvil = Start<Anvil>("anvil", 10.0f);
    auto& go = DropOver(world, anvil, 1, 1);
    // Read right after the drop, when nothing has been hit and the budget still equals the
    // instrument's value.
    EXPECT_EQ(anvil.DamageLeft(go), 10.0f);
    ASSERT_TRUE(Landed(world, anvil));
    EXPECT_FALSE(cell(0, 1, 1).isAlive);
    EXPECT_FALSE(cell(1, 1, 1).isAlive);
    EXPECT_TRUE(cell(2, 1, 1).isAlive);
    // The numbers fit blocks with a health of 4: the first two use up 4 + 4 of the 10, and the
    // remaining 2 take the third block from 4 to 2.
    EXPECT_FLOAT_EQ(cell(2, 1, 1).health, 2.0f);
    EXPECT_EQ(AliveCount(), 52);
}

TEST_F(FallingInstrumentsTest, AnAnvilRefusedByItsBlockVanishesWithoutDamage) {
    auto& anvil = Start<Anvil>("anvil", 10.0f);
    // Has to follow Start, which creates the cells, and precede the landing.
    SetType(0, 1, 1, "chest");
    DropOver(world, anvil, 1, 1);
    ASSERT_TRUE(Landed(world, anvil));
    // Counts the whole map, so the anvil did not pass its damage on to the layer below the chest
    // either.
    EXPECT_EQ(DamagedCells(), 0);
    EXPECT_NEAR(anvil.TimeToSpawn(), 5.0f, 0.05f);
}

TEST_F(FallingInstrumentsTest, AnAnvilUpgradeRetypesANeighbourOnlyWhenATypeGivesDiamonds) {
    struct Case {
        const char* name;
        bool diamondTypes;
    };
    for (const auto& c : std::vector<Case>{{"with diamond types", true}, {"no type gives diamonds", false}}) {
        SCOPED_TRACE(c.name);
        if (!c.diamondTypes) {
            // Replaces the default types before Start reads them; none of these has a diamond
            // reward.
            blockTypes = R"([{"id": "dirt", "durabilityMultiplier": 1, "goldReward": 3},
                             {"id": "chest", "durabilityMultiplier": 1, "isItem": true}])";
        }
        Data("anvil").perks["anvil_upgrade_nearby_block"] = 1.0f;
        auto& anvil = Start<Anvil>("anvil", 1.0f);
        // Forgets the calls made while the level was built, so the count below covers this drop
        // alone.
        renderer->calls.clear();
        DropOver(world, anvil, 1, 1);
        ASSERT_TRUE(Landed(world, anvil));
        // The first living cell of the 3 x 3 around the landing point: 0,0,0.
        const auto& type = cell(0, 0, 0).blockType;
        EXPECT_EQ(type == "ruby" || type == "ore", c.diamondTypes) << type;
        EXPECT_EQ(std::count_if(renderer->calls.begin(), renderer->calls.end(),
                                [](const std::string& call) { return call.starts_with("replace 0,0,0"); }),
                  c.diamondTypes ? 1 : 0);
        NextCase();
    }
}

TEST_F(FallingInstrumentsTest, AShovelHitsOnceOrTwiceAsHard) {
    for (const float chance : {0.0f, 1.0f}) {
        SCOPED_TRACE(chance);
        Data("shovel").perks["shovel_double_damage"] = chance;
        auto& shovel = Start<Shovel>("shovel", 1.5f);
        DropOver(world, shovel, 1, 1);
        ASSERT_TRUE(Landed(world, shovel));
        // A value of 1.5 is doubled to 3 when the perk applies. Either way the block survives, so
        // the amount can be read from its health.
        EXPECT_FLOAT_EQ(cell(0, 1, 1).health, BlockHealth - (chance > 0 ? 3.0f : 1.5f));
        EXPECT_EQ(DamagedCells(), 1);
        NextCase();
    }
}

// The second shovel appears over a side neighbour of the hit block, at the height of the layer above.
TEST_F(FallingInstrumentsTest, TheSecondShovelAppearsBesideTheHitBlockOneLayerUp) {
    Data("shovel").perks["shovel_nearby_spawn"] = 1.0f;
    auto& shovel = Start<Shovel>("shovel", 1.0f);
    // Chests all around refuse the second shovel, so that it spawns no third and stays where it came.
    for (const auto& [x, y] : {std::pair{0, 1}, {2, 1}, {1, 0}, {1, 2}}) SetType(0, x, y, "chest");
    auto& first = DropOver(world, shovel, 1, 1);
    // The pool is watched rather than the shown instances, because the first shovel may already be
    // hidden when the second appears.
    ASSERT_TRUE(world.StepUntil([&] { return shovel.InstrumentObjects().size() >= 2u; }, 600));
    ASSERT_EQ(shovel.InstrumentObjects().size(), 2u);
    EXPECT_FLOAT_EQ(cell(0, 1, 1).health, BlockHealth - 1);
    EXPECT_EQ(DamagedCells(), 1);
    const auto& second = *shovel.InstrumentObjects().back();
    ASSERT_NE(&second, &first);
    const auto p = second.transform().position();
    EXPECT_NEAR(p.y, 1.0f, 0.05f);
    const float dx = std::abs(p.x - 1.0f), dz = std::abs(p.z - 1.0f);
    // Exactly one axis differs, by one whole cell. A diagonal neighbour would have both at 1 and
    // fail.
    EXPECT_TRUE((dx == 1.0f && dz == 0.0f) || (dx == 0.0f && dz == 1.0f)) << p.x << ", " << p.z;
}

TEST_F(FallingInstrumentsTest, AShovelWithNoFreeNeighbourNeitherSpawnsNorHops) {
    // A single column has no side neighbours, so both perks, though certain to apply, find nowhere
    // to go. The size must be set before Start.
    width = 1;
    height = 1;
    Data("shovel").perks["shovel_nearby_spawn"] = 1.0f;
    Data("shovel").perks["shovel_rebound_chance"] = 1.0f;
    auto& shovel = Start<Shovel>("shovel", 1.0f);
    DropOver(world, shovel, 0, 0);
    ASSERT_TRUE(Landed(world, shovel));
    EXPECT_FLOAT_EQ(cell(0, 0, 0).health, BlockHealth - 1);
    // One instance means no second shovel, and the single point of damage above means that the
    // first did not come back for another hit.
    EXPECT_EQ(shovel.InstrumentObjects().size(), 1u);
}

TEST_F(FallingInstrumentsTest, AShovelHopsAboveTheMapAndHitsAgainWhereItLands) {
    Data("shovel").perks["shovel_rebound_chance"] = 1.0f;
    auto& shovel = Start<Shovel>("shovel", 1.0f);
    auto& go = DropOver(world, shovel, 1, 1);
    ASSERT_TRUE(world.StepUntil([&] { return shovel.IsHopping(go); }, 600));
    // The first hit is dealt before the hop begins, not when it ends.
    EXPECT_FLOAT_EQ(cell(0, 1, 1).health, BlockHealth - 1);
    // Two damaged cells show that the hop led to a different column; a second hit on the same
    // block would leave the count at one.
    ASSERT_TRUE(world.StepUntil([&] { return DamagedCells() >= 2; }, 600));
    EXPECT_TRUE(shovel.IsInstrumentActive());
}

TEST_F(FallingInstrumentsTest, ExtraSpawnsOfOneDropAreCapped) {
    Data("shovel").perks["shovel_extra_spawn"] = 1.0f;
    // Half a second instead of the usual five, so a wait that ran on during the fall would soon
    // add more shovels.
    Data("shovel").perks["shovel_spawn_speed"] = 0.5f;
    auto& shovel = Start<Shovel>("shovel", 1.0f);
    ASSERT_TRUE(world.StepUntil([&] { return shovel.IsInstrumentActive(); }, 200));
    // With a certain extra spawn the chain would not end by itself; the cap stops it at ten
    // extras, eleven shovels in total.
    EXPECT_EQ(shovel.ActiveInstruments().size(), 1u + FallingInstrument::MaxExtraSpawns);
    // The next drop waits until every shovel of this one is gone.
    world.StepUntil([&] { return shovel.ActiveInstruments().size() < 11; }, 600);
    EXPECT_LT(shovel.ActiveInstruments().size(), 11u);
    // Some shovels are gone by now, yet the pool has not grown beyond the eleven of the first
    // drop.
    EXPECT_EQ(shovel.InstrumentObjects().size(), 11u);
}

TEST_F(FallingInstrumentsTest, NothingIsDroppedOnAMapWithoutLivingBlocks) {
    auto& anvil = Start<Anvil>("anvil", 1.0f);
    for (int z = 0; z < layers; ++z) KillLayer(z);
    // Long enough for two intervals of 5 s, so a drop that was merely late would still be noticed.
    world.StepSeconds(12.0);
    EXPECT_TRUE(anvil.InstrumentObjects().empty());
}

}  // namespace
}  // namespace Testing
