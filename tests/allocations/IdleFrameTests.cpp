// The game scene's idle frame, once warm, allocates nothing on the main thread.
#include "allocations/AllocationCounter.h"
#include "engine/UI/UISystem.h"
#include "support/GameScene.h"

#include <gtest/gtest.h>

namespace {

TEST(IdleFrame, AllocatesNothingOnceWarm) {
    Testing::TestWorld world;
    Testing::StartGame(world);
    world.Step(300);
    EXPECT_EQ(Testing::AllocationsDuring([&world] { world.Step(120); }), 0);
}

// The upgrade buttons' shimmer moves every frame of its sweep: the UI is put together again each of
// those frames from what it kept, which must allocate nothing either.
TEST(IdleFrame, AShimmerThatRedrawsTheUiEveryFrameAllocatesNothingOnceWarm) {
    Testing::TestWorld world;
    auto& level = Testing::StartGame(world);
    level.PlayerService()->AddGold(1'000'000);
    world.Step(300);  // a whole sweep and its pause
    const auto before = Engine::UISystem::rebuilds();
    EXPECT_EQ(Testing::AllocationsDuring([&world] { world.Step(300); }), 0);
    EXPECT_GT(Engine::UISystem::rebuilds().canvases, before.canvases) << "the shimmer redrew nothing";
}

}  // namespace
