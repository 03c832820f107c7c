// The instruments probe their contacts every 0.1 s each: a query into a caller's fixed buffer must
// not allocate once it has run.
#include "allocations/AllocationCounter.h"
#include "engine/Physics/BoxCollider.h"
#include "engine/Physics/Physics.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <array>

namespace {

TEST(OverlapAllocationTest, AnOverlapIntoAFixedBufferAllocatesNothingOnceWarm) {
    Testing::TestWorld world;
    for (int x = 0; x < 4; ++x) {
        for (int z = 0; z < 4; ++z) {
            auto& o = world.scene().CreateObject("block");
            o.transform().SetPosition({float(x), 0.0f, float(z)});
            o.AddComponent<Engine::BoxCollider>(glm::vec3(0.0f), glm::vec3(1.0f), false);
        }
    }
    world.Step();
    std::array<Engine::BoxCollider*, 5> buffer{};
    const glm::vec3 probe{1.5f, 0.6f, 1.5f}, half{0.5f, 0.2f, 0.5f};
    ASSERT_EQ(Engine::Physics::OverlapBox(probe, half, buffer), 4);
    int found = 0;
    const long allocations = Testing::AllocationsDuring([&] {
        for (int i = 0; i < 100; ++i) found += Engine::Physics::OverlapBox(probe, half, buffer);
    });
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(found, 400);
}

}  // namespace
