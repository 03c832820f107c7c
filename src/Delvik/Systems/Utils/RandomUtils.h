#pragma once
// The game's random picks, on the engine's seedable source (Engine::Random::Seed). A pick from an
// empty list answers nothing and the caller skips its action.
#include "engine/Core/Random.h"

#include <cstddef>
#include <iterator>
#include <optional>
#include <type_traits>

namespace Delvik::Systems::Utils {

struct RandomUtils {
    // A uniformly drawn index of a list or array.
    template <typename Range>
    static std::optional<std::size_t> RandomIndex(const Range& items) {
        const auto count = std::size(items);
        if (count == 0) return std::nullopt;
        return static_cast<std::size_t>(Engine::Random::Range(0, static_cast<int>(count)));
    }

    // A copy of a uniformly drawn element.
    template <typename Range>
    static auto Random(const Range& items)
        -> std::optional<std::remove_cvref_t<decltype(*std::begin(items))>> {
        const auto index = RandomIndex(items);
        if (!index) return std::nullopt;
        return *std::next(std::begin(items), static_cast<std::ptrdiff_t>(*index));
    }

    // True when a value drawn from [0, 1) is below `percent`, a fraction: 0.25 is one chance in four.
    static bool CheckPercentProbability(float percent) {
        return CheckPercentProbability(percent, Engine::Random::Value());
    }
    // The same against a given draw, so that the edges can be tried.
    static bool CheckPercentProbability(float percent, float draw) { return draw < percent; }
};

}  // namespace Delvik::Systems::Utils
