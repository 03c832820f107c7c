#pragma once
// Porthex tests (and game tests that use the facades): a fresh world, every facade back at process
// start before and after each test, and the start-up hooks run in a shuffled order, as the engine
// gives no order. Header-only, so any test binary linking porthex can use it.
#include "support/TestWorld.h"

#include "Porthex/Core/Runtime/StaticState.h"

#include "engine/Core/StartupHooks.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace Testing {

class PorthexTest : public WorldTest {
protected:
    PorthexTest() { Porthex::Core::Runtime::StaticState::ResetAllForTests(); }
    ~PorthexTest() override { Porthex::Core::Runtime::StaticState::ResetAllForTests(); }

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
