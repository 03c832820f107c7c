// The map renderer's CPU cost on the packaged map: a full rebuild of a five-layer window (batches, 320
// block colliders, walls, and the old holder's destruction) and one frame with running animations.
#include "Delvik/Systems/Data/Loaders/BlocksLoader.h"
#include "Delvik/Systems/Rendering/MapRenderer.h"
#include "Delvik/Systems/Services/MapService.h"
#include "engine/Core/Resources.h"
#include "engine/Render/Camera.h"
#include "support/TestWorld.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using Delvik::Systems::Rendering::MapRenderer;

std::filesystem::path ExecutableDir() {
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
}

struct MapWorld {
    Testing::TestWorld world;
    MapRenderer* renderer = nullptr;
    std::shared_ptr<Delvik::Systems::Data::Models::MapState> map;

    explicit MapWorld(int minDepth, int maxDepth) {
        Engine::Resources::SetRoot(Engine::Resources::FindDefaultRoot(ExecutableDir()));
        auto durability = Delvik::Systems::Data::Loaders::BlocksLoader::LoadBlocksDurability();
        std::sort(durability.begin(), durability.end(),
                  [](const auto& a, const auto& b) { return a.depth > b.depth; });
        map = Delvik::Systems::Services::MapService::CreateInitialState(durability);
        world.scene().CreateObject("Main Camera").AddComponent<Engine::Camera>();
        renderer = world.scene().CreateObject("MapRenderer").AddComponent<MapRenderer>();
        renderer->SetVisibleDepthRange(minDepth, maxDepth);
        renderer->SetMap(map);
        world.Step();
    }
};

void BM_RebuildFiveLayerWindow(benchmark::State& state) {
    MapWorld w(0, 4);
    int first = 0;
    for (auto _ : state) {
        first = 1 - first;  // alternate two windows of five layers of 8 x 8
        w.renderer->SetVisibleDepthRange(first, first + 4);
        w.world.scene().FlushDestroyed();
    }
    state.counters["colliders"] = static_cast<double>(w.renderer->BlockColliderCount());
    state.counters["batches"] = static_cast<double>(w.renderer->RenderBatches().size());
}
BENCHMARK(BM_RebuildFiveLayerWindow)->Unit(benchmark::kMicrosecond);

// One frame of the game's window (13 layers drawn) with `range(0)` animations running: two thirds
// pulses, one third highlights, all long enough to last the whole run.
void BM_FrameWithAnimations(benchmark::State& state) {
    MapWorld w(0, 12);
    const int animations = static_cast<int>(state.range(0));
    for (int i = 0; i < animations; ++i) {
        const int x = i % 8, y = (i / 8) % 8, depth = i / 64;
        if (i % 3 == 2) {
            w.renderer->HighlightBlock(depth, x, y, {1.0f, 0.0f, 0.0f, 1.0f}, 1e9f);
        } else {
            w.renderer->PulseBlock(depth, x, y, 1.2f, 1e9f);
        }
    }
    for (auto _ : state) w.world.Step();
    state.counters["batches"] = static_cast<double>(w.renderer->RenderBatches().size());
    state.counters["instances"] = static_cast<double>(w.renderer->Batches().InstanceCount());
    state.counters["hidden"] = static_cast<double>(w.renderer->HiddenBlockCount());
}
BENCHMARK(BM_FrameWithAnimations)->Arg(0)->Arg(30)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
