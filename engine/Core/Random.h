#pragma once
// Seedable random numbers for game logic (one generator, main thread).
#include <cmath>
#include <cstdint>
#include <random>

namespace Engine {

class Random {
public:
    static void Seed(std::uint64_t seed) { Generator().seed(seed); }
    // A float in [0, 1). A float draw can round up to 1 in some libraries: that one is held below it.
    static float Value() {
        const float v = std::uniform_real_distribution<float>(0.0f, 1.0f)(Generator());
        return v < 1.0f ? v : std::nextafter(1.0f, 0.0f);
    }
    // A float in [min, max].
    static float Range(float min, float max) {
        if (max <= min) return min;
        return std::uniform_real_distribution<float>(min, max)(Generator());
    }
    // An int in [min, max) — max exclusive, min when the range is empty.
    static int Range(int min, int max) {
        if (max <= min) return min;
        return std::uniform_int_distribution<int>(min, max - 1)(Generator());
    }
    static std::mt19937_64& Generator() {
        static std::mt19937_64 generator{std::random_device{}()};
        return generator;
    }
};

}  // namespace Engine
