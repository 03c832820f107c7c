/*
 * Advances a scaled and an unscaled clock from one frame delta, and reads the wall clock through a
 * replaceable function.
 */
#include "engine/Core/Time.h"

#include <algorithm>
#include <chrono>

namespace Engine {
namespace {
std::function<std::int64_t()>& Clock() {
    static std::function<std::int64_t()> clock;
    return clock;
}
}  // namespace

std::int64_t Time::NowUtcMs() {
    if (Clock()) return Clock()();
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void Time::SetClock(std::function<std::int64_t()> clock) {
    Clock() = std::move(clock);
}

void Time::BeginFrame(float unscaledDelta) {
    // Cut before scaling, so both clocks share the limit: a 2 s stall at scale 0.5 adds 1/3 s
    // unscaled and 1/6 s scaled. A negative delta adds nothing.
    _unscaledDeltaTime = std::clamp(unscaledDelta, 0.0f, MaximumDeltaTime);
    _deltaTime = _unscaledDeltaTime * _timeScale;
    _unscaledTime += _unscaledDeltaTime;
    _time += _deltaTime;
    ++_frameCount;
}

void Time::Reset() {
    _time = _unscaledTime = 0.0;
    _deltaTime = _unscaledDeltaTime = 0.0f;
    _timeScale = 1.0f;
    _frameCount = 0;
    Clock() = {};
}

}  // namespace Engine
