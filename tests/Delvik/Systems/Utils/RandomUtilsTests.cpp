#include "Delvik/Systems/Utils/RandomUtils.h"

#include <gtest/gtest.h>

#include <array>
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
    Engine::Random::Seed(42);
    const auto first = draw();
    Engine::Random::Seed(42);
    EXPECT_EQ(draw(), first);
    EXPECT_EQ(std::set<std::string>(first.begin(), first.end()).size(), 3u);
    EXPECT_EQ(*RandomUtils::RandomIndex(std::array<int, 1>{9}), 0u);
}

TEST(RandomUtilsTest, PercentProbabilityTakesAFraction) {
    Engine::Random::Seed(7);
    int zero = 0, one = 0, quarter = 0;
    for (int i = 0; i < 4000; ++i) {
        zero += RandomUtils::CheckPercentProbability(0.0f);
        one += RandomUtils::CheckPercentProbability(1.0f);
        quarter += RandomUtils::CheckPercentProbability(0.25f);
    }
    EXPECT_EQ(zero, 0);
    EXPECT_EQ(one, 4000);
    EXPECT_NEAR(quarter, 1000, 120);
}

}  // namespace
