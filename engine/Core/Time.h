#pragma once
// Frame time. Scaled time stops at timeScale 0; unscaled time always runs. The wall clock is UTC
// milliseconds and can be replaced (tests, and a fixed frame delta for deterministic stepping).
#include <cstdint>
#include <functional>

namespace Engine {

class Time {
public:
    static float time() { return static_cast<float>(_time); }
    static float deltaTime() { return _deltaTime; }
    static float unscaledTime() { return static_cast<float>(_unscaledTime); }
    static float unscaledDeltaTime() { return _unscaledDeltaTime; }
    static double timeAsDouble() { return _time; }
    static double unscaledTimeAsDouble() { return _unscaledTime; }
    static float timeScale() { return _timeScale; }
    static void SetTimeScale(float scale) { _timeScale = scale < 0.0f ? 0.0f : scale; }
    static std::int64_t frameCount() { return _frameCount; }

    // Longest frame the game logic sees; a stall longer than this is cut (as engines do).
    static constexpr float MaximumDeltaTime = 1.0f / 3.0f;

    // Milliseconds since the Unix epoch, UTC.
    static std::int64_t NowUtcMs();
    static void SetClock(std::function<std::int64_t()> clock);  // empty restores the system clock

    // Called by the frame loop once per frame with the real elapsed seconds.
    static void BeginFrame(float unscaledDelta);
    static void Reset();

private:
    static inline double _time = 0.0;
    static inline double _unscaledTime = 0.0;
    static inline float _deltaTime = 0.0f;
    static inline float _unscaledDeltaTime = 0.0f;
    static inline float _timeScale = 1.0f;
    static inline std::int64_t _frameCount = 0;
};

}  // namespace Engine
