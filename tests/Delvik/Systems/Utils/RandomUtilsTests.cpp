/*
 * Checks the random helpers from three sides: an empty list yields nothing, seeded picks repeat
 * and reach each element, and a probability is compared strictly with a draw. The pick test seeds
 * the engine's shared generator, so its sequence depends on the seed alone. The probability test
 * passes in its own draw, while the last test samples the generator to show that real draws keep
 * to the range from 0 up to but not including 1.
 */
#include "Delvik/Systems/Utils/RandomUtils.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {
using Delvik::Systems::Utils::RandomUtils;

TEST(RandomUtilsTest, AnEmptyListPicksNothing) {
    EXPECT_FALSE(RandomUtils::RandomIndex(std::vector<int>{}));
    EXPECT_FALSE(RandomUtils::Random(std::vector<std::string>{}));
    EXPECT_FALSE(RandomUtils::Random(std::array<int, 0>{}));
}

TEST(RandomUtilsTest, PicksCoverTheListAndRepeatForASeed) {
    const std::vector<std::string> boosters = {"gold", "click_power", "tnt_spawn_speed"};
    auto draw = [&] {
        std::vector<std::string> picks;
        for (int i = 0; i < 60; ++i) picks.push_back(*RandomUtils::Random(boosters));
        return picks;
    };
    // Both runs start from the same seed, so the 60 picks must match one for one. Without the
    // second Seed call the generator would carry on from where the first run stopped.
    Engine::Random::Seed(42);
    const auto first = draw();
    Engine::Random::Seed(42);
    EXPECT_EQ(draw(), first);
    EXPECT_EQ(std::set<std::string>(first.begin(), first.end()).size(), 3u);
    EXPECT_EQ(*RandomUtils::RandomIndex(std::array<int, 1>{9}), 0u);
}

TEST(RandomUtilsTest, PercentProbabilityIsTrueWhenTheDrawIsBelowTheFraction) {
    // The largest float below 1, which is the highest draw the generator may give.
    const float belowOne = std::nextafter(1.0f, 0.0f);
    struct Case {
        float percent, draw;
        bool fires;
    };
    for (const auto& c : std::vector<Case>{
             {0.0f, 0.0f, false},      // 0 never fires
             {0.0f, belowOne, false},  //
             {1.0f, 0.0f, true},       // 1 always fires, as the draw stays below 1
             {1.0f, belowOne, true},   //
             {1.0f, 1.0f, false},      // a draw of exactly 1 is not below it
             {0.25f, 0.25f, false},    // strictly below
             {0.25f, 0.2499f, true},   //
             {1.5f, 1.0f, true},       // a value past 1 fires even then
         }) {
        SCOPED_TRACE(::testing::Message() << c.percent << " with a draw of " << c.draw);
        EXPECT_EQ(RandomUtils::CheckPercentProbability(c.percent, c.draw), c.fires);
    }
}

TEST(RandomUtilsTest, TheDrawStaysInsideZeroToOne) {
    Engine::Random::Seed(7);
    for (int i = 0; i < 10000; ++i) {
        const float v = Engine::Random::Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LT(v, 1.0f);
    }
}

}  // namespace
