#include "engine/Core/Runtime.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Systems hook into a Runtime by id: a later Runtime may take an earlier one's address.
TEST(RuntimeIdentity, EachRuntimeHasItsOwnIdAndKnowsWhenItIsShutDown) {
    auto first = std::make_unique<Engine::Runtime>();
    const auto firstId = first->id();
    EXPECT_FALSE(first->isShutDown());
    bool seenDuringShutdown = false;
    first->shuttingDown.Subscribe([&] { seenDuringShutdown = Engine::Runtime::Current()->isShutDown(); });
    first->Shutdown();
    EXPECT_TRUE(first->isShutDown());
    EXPECT_TRUE(seenDuringShutdown);
    first.reset();
    auto second = std::make_unique<Engine::Runtime>();
    EXPECT_NE(second->id(), firstId);
}

}  // namespace
