// Draw calls and CPU time of the UI gallery screen (the --scene gallery builder itself).
#include "engine/Core/SceneCatalog.h"
#include "engine/Render/Screen.h"
#include "engine/UI/UISystem.h"
#include "support/TestWorld.h"

#include "../app/scenes/gallery.cpp"

#include <benchmark/benchmark.h>

namespace {

void BM_GalleryScreen(benchmark::State& state) {
    Testing::TestWorld world;
    Engine::Screen::SetSize(540, 960);
    Engine::SceneCatalog::Find("gallery")(world.scene());
    world.Step(90);
    for (auto _ : state) {
        world.Step();
        benchmark::DoNotOptimize(Engine::UISystem::BuildDrawList().indices.size());
    }
    const auto& list = Engine::UISystem::lastDrawList();
    state.counters["drawCalls"] = Engine::UISystem::DrawCallCount();
    const auto quads = list.indices.size() / 6;  // six indices a quad
    state.counters["quads"] = static_cast<double>(quads);
}
BENCHMARK(BM_GalleryScreen)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
