/*
 * Sets up the process and the per-test world. A static initialiser prepares the environment, then
 * each TestWorld opens a runtime, a clock and Prefs over its own temporary folder, and its
 * destructor undoes them.
 */
#include "support/TestWorld.h"

#include "engine/Core/Assert.h"
#include "engine/Core/Prefs.h"
#include "engine/Core/Resources.h"
#include "engine/Core/Time.h"

#include <unistd.h>

#include <cstdlib>
#include <random>

namespace Testing {
namespace {
// Every test process runs headless, reads the build's assets unless the caller says otherwise, and
// throws on a broken engine contract.
const bool HeadlessEnvironment = [] {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    ::setenv("DELVIK_ASSETS", DELVIK_TEST_ASSETS, 0);
    // Has to follow the setenv above, which keeps a value the caller already set and otherwise
    // supplies one for getenv to find.
    Engine::Resources::SetRoot(std::getenv("DELVIK_ASSETS"));
    // Misuse of the engine fails the test at the call that made it.
    Engine::SetAssertHandler(&Engine::ThrowContractViolation);
    return true;
}();
}  // namespace

TempFolder::TempFolder() {
    std::random_device rd;
    const auto base = std::filesystem::temp_directory_path();
    for (;;) {
        _path = base / ("delvik-test-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
        // False means the folder already exists, so another number is drawn; a real failure throws
        // instead of looping.
        if (std::filesystem::create_directories(_path)) break;
    }
}

TempFolder::~TempFolder() {
    // With an error code, remove_all reports failure without throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(_path, ec);
}

TestWorld::TestWorld(bool echoLog) : _log(std::make_unique<Engine::LogCapture>(echoLog)) {
    Engine::Resources::SetRoot(std::getenv("DELVIK_ASSETS"));
    _runtime = std::make_unique<Engine::Runtime>();
    Engine::Time::SetClock([this] { return _nowMs; });
    Engine::Prefs::Open(_data.path());
}

TestWorld::~TestWorld() {
    // The runtime goes first, while Prefs and the clock still work. The clock's lambda holds
    // `this`, so it must be replaced before the world is gone.
    _runtime.reset();
    Engine::Prefs::Close();
    Engine::Time::SetClock({});
}

void TestWorld::Step(int frames, float delta) {
    for (int i = 0; i < frames; ++i) {
        // The cast drops the fraction: a default frame of 16.67 ms adds 16, so 60 frames move this
        // clock by 960 ms.
        _nowMs += static_cast<std::int64_t>(delta * 1000.0f);
        _runtime->Frame(delta);
    }
}

void TestWorld::StepSeconds(double seconds, float delta) {
    // The microsecond taken off keeps rounding in the summed frame times from costing one more
    // frame.
    const double end = Engine::Time::unscaledTimeAsDouble() + seconds - 1e-6;
    while (Engine::Time::unscaledTimeAsDouble() < end) Step(1, delta);
}

void TestWorld::ReloadPrefs() {
    Engine::Prefs::Open(_data.path());
}

}  // namespace Testing
