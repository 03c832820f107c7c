#pragma once
// Porthex tests: a fresh world, every facade back at process start, and the start-up hooks run in a
// shuffled order, as the engine gives no order.
#include "support/TestWorld.h"

#include "engine/Core/StartupHooks.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace Testing {

// Each module adds its facade's ResetForTests here (Porthex/Support/PorthexTest.cpp).
void ResetPorthexForTests();

class PorthexTest : public WorldTest {
protected:
    PorthexTest() { ResetPorthexForTests(); }
    ~PorthexTest() override { ResetPorthexForTests(); }

    // Runs every registered hook once, shuffled by `seed`; failures after it name the seed. The test
    // scene has not had a frame yet.
    void RunStartupHooks(std::uint32_t seed = std::random_device{}()) {
        _seedTrace = std::make_unique<::testing::ScopedTrace>(
            __FILE__, __LINE__, ::testing::Message() << "start-up hooks shuffled with seed " << seed);
        auto hooks = Engine::StartupHooks::All();
        std::mt19937 rng(seed);
        std::shuffle(hooks.begin(), hooks.end(), rng);
        Engine::StartupHooks::Run(hooks);
    }

private:
    std::unique_ptr<::testing::ScopedTrace> _seedTrace;
};

}  // namespace Testing
