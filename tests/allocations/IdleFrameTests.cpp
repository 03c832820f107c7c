// The game scene's idle frame, once warm, allocates nothing on the main thread.
#include "allocations/AllocationCounter.h"
#include "support/GameScene.h"

#include <gtest/gtest.h>

namespace {

TEST(IdleFrame, AllocatesNothingOnceWarm) {
    Testing::TestWorld world;
    Testing::StartGame(world);
    world.Step(300);
    EXPECT_EQ(Testing::AllocationsDuring([&world] { world.Step(120); }), 0);
}

}  // namespace
