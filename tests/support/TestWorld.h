#pragma once
// Headless test world: a fresh Runtime stepping fixed frames, a settable UTC clock, captured log lines
// and a temporary data folder that Prefs uses.
#include "engine/Core/Log.h"
#include "engine/Core/Runtime.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>

namespace Testing {

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    const std::filesystem::path& path() const { return _path; }

private:
    std::filesystem::path _path;
};

class TestWorld {
public:
    static constexpr float FrameDelta = 1.0f / 60.0f;

    explicit TestWorld(bool echoLog = false);
    ~TestWorld();

    Engine::Runtime& runtime() { return *_runtime; }
    Engine::Scene& scene() { return _runtime->scene(); }
    Engine::LogCapture& log() { return *_log; }
    const std::filesystem::path& dataFolder() const { return _data.path(); }

    void Step(int frames = 1, float delta = FrameDelta);
    // Steps whole frames until `seconds` of unscaled time have passed.
    void StepSeconds(double seconds, float delta = FrameDelta);
    // Steps until `condition` holds, at most `maxFrames`; answers whether it held.
    template <typename F>
    bool StepUntil(F&& condition, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            if (condition()) return true;
            Step();
        }
        return condition();
    }

    std::int64_t now() const { return _nowMs; }
    void SetNow(std::int64_t ms) { _nowMs = ms; }
    void AdvanceClock(std::int64_t ms) { _nowMs += ms; }

    // Reopens Prefs from the data folder, as a fresh process would.
    void ReloadPrefs();

private:
    TempFolder _data;
    std::unique_ptr<Engine::LogCapture> _log;
    std::unique_ptr<Engine::Runtime> _runtime;
    std::int64_t _nowMs = 1'700'000'000'000;
};

// gtest fixture over TestWorld.
class WorldTest : public ::testing::Test {
protected:
    TestWorld world;
};

}  // namespace Testing
