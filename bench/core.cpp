// The cost of the frame loop itself and of a preferences save.
#include "engine/Core/Prefs.h"
#include "engine/Core/Runtime.h"
#include "engine/Core/Task.h"
#include "engine/Core/Time.h"
#include "support/TestWorld.h"

#include <benchmark/benchmark.h>

namespace {

// Two small components load the frame loop: Spinner does its work in Update, while Looper starts a
// routine that counts a lap, then suspends until the next frame. BM_HeadlessFrame fills a scene
// with both and times whole steps of the world. BM_PrefsSave100KB needs no components; it fills
// the preferences once and times repeated saves.
struct Spinner : Engine::Component {
    float angle = 0.0f;
    void Update() override { angle += Engine::Time::deltaTime(); }
};

struct Looper : Engine::Component {
    static Engine::Task<> Loop(Engine::Handle<Looper> self) {
        for (;;) {
            ++self->laps;
            co_await Engine::NextFrame();
        }
    }
    void Start() override { StartRoutine(&Looper::Loop); }
    long laps = 0;
};

void BM_HeadlessFrame(benchmark::State& state) {
    Testing::TestWorld world;
    for (int i = 0; i < 1000; ++i) world.scene().CreateObject("spinner").AddComponent<Spinner>();
    for (int i = 0; i < 100; ++i) world.scene().CreateObject("looper").AddComponent<Looper>();
    // Stepping before the timed loop keeps one-time work, such as starting the routines, out of
    // the measured frames.
    world.Step(2);
    for (auto _ : state) world.Step();
    state.SetLabel("1000 components, 100 routines");
}
BENCHMARK(BM_HeadlessFrame)->Unit(benchmark::kMicrosecond);

void BM_PrefsSave100KB(benchmark::State& state) {
    Testing::TestWorld world;
    const std::string chunk(1000, 'a');
    for (int i = 0; i < 100; ++i) Engine::Prefs::SetString("key" + std::to_string(i), chunk);
    for (auto _ : state) benchmark::DoNotOptimize(Engine::Prefs::Save());
    // Counts the values alone, 100 keys of 1000 characters; key names and file syntax are left
    // out.
    state.SetBytesProcessed(state.iterations() * 100'000);
}
BENCHMARK(BM_PrefsSave100KB)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
