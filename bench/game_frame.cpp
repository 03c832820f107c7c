// CPU time of one headless frame of the game's own scene (null renderer, 540 x 960): idle (a fresh game,
// no input), idle with gold to spend (the upgrade buttons shimmer) and maxed (every instrument and perk
// at its top level, 100 layers dug out, the instruments at work), with the frame's draw calls as
// counters: 3D calls against the distinct (mesh, sub-mesh, material) pairs they draw, the instances
// they draw, and the UI's calls.
//   bench_game_frame --write-maxed-save DIR   writes the maxed save for a windowed run instead
#include "engine/Render/Graphics.h"
#include "engine/UI/UISystem.h"
#include "support/GameScene.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace {

// Steps a frame per iteration and reports the frames' median and 99th percentile besides the mean.
void StepFrames(benchmark::State& state, Testing::TestWorld& world) {
    std::vector<double> us;
    us.reserve(1 << 16);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        world.Step();
        us.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(us.begin(), us.end());
    auto at = [&](double p) { return us.empty() ? 0.0 : us[static_cast<std::size_t>(p * (us.size() - 1))]; };
    state.counters["p50_us"] = at(0.50);
    state.counters["p99_us"] = at(0.99);
}

void CountDraws(benchmark::State& state) {
    const auto& calls = Engine::Graphics::nullBackend()->lastFrame();
    std::size_t instances = 0;
    for (const auto& c : calls) instances += c.instanceCount;
    state.counters["draws3d"] = static_cast<double>(calls.size());
    state.counters["instances3d"] = static_cast<double>(instances);
    state.counters["pairs3d"] = static_cast<double>(Testing::DistinctLooks(calls));
    state.counters["drawsUi"] = Engine::UISystem::DrawCallCount();
}

void BM_GameFrameIdle(benchmark::State& state) {
    Testing::TestWorld world;
    Testing::StartGame(world);
    world.Step(120);
    StepFrames(state, world);
    CountDraws(state);
}
BENCHMARK(BM_GameFrameIdle)->Unit(benchmark::kMicrosecond);

// A fresh game with gold to spend: the upgrade buttons can be pressed, so their shimmer sweeps (the UI
// draw calls a mask would cost show here).
void BM_GameFrameIdleShimmering(benchmark::State& state) {
    Testing::TestWorld world;
    auto& level = Testing::StartGame(world);
    level.PlayerService()->AddGold(1'000'000);
    world.Step(120);
    StepFrames(state, world);
    CountDraws(state);
}
BENCHMARK(BM_GameFrameIdleShimmering)->Unit(benchmark::kMicrosecond);

void BM_GameFrameMaxed(benchmark::State& state) {
    Testing::TempFolder save;
    Testing::WriteMaxedSave(save.path());
    Testing::TestWorld world;
    Testing::UseSave(world, save.path());
    Testing::StartGame(world);
    world.Step(600);  // the instruments come out and go to work
    StepFrames(state, world);
    CountDraws(state);
}
BENCHMARK(BM_GameFrameMaxed)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--write-maxed-save") == 0) {
        Testing::WriteMaxedSave(argv[2]);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
