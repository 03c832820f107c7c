// The physics costs of a map rebuild and of the queries against it: 320 block colliders (five layers of
// 8 x 8), rebuilt, ray cast from an oblique camera, and probed with instrument-sized boxes.
#include "engine/Core/Scene.h"
#include "engine/Core/SceneObject.h"
#include "engine/Physics/BoxCollider.h"
#include "engine/Physics/Physics.h"
#include "support/TestWorld.h"

#include <benchmark/benchmark.h>

#include <array>

namespace {

// Hangs a block of unit-spaced box colliders on a single holder object, with x and z running from
// 0 to 7 and y from 0 down to -4. The rebuild benchmark creates and destroys that holder in every
// iteration, whereas the ray and overlap benchmarks build it once and time only queries. Both
// query loops walk the 64 columns in the same order, so successive queries differ but the pattern
// repeats.
Engine::SceneObject& BuildLayers(Engine::Scene& scene) {
    auto& holder = scene.CreateObject("BlockColliders");
    for (int d = 0; d < 5; ++d)
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 8; ++y)
                holder.AddComponent<Engine::BoxCollider>(glm::vec3(x, -d, y), glm::vec3(1.0f));
    return holder;
}

void BM_Rebuild320Colliders(benchmark::State& state) {
    Testing::TestWorld world;
    for (auto _ : state) {
        auto& holder = BuildLayers(world.scene());
        Engine::Destroy(holder);
        // Flushing inside the iteration puts the destruction in the timing and keeps old holders
        // from piling up across iterations.
        world.scene().FlushDestroyed();
    }
    state.SetItemsProcessed(state.iterations() * 320);
}

void BM_RaycastAgainst320(benchmark::State& state) {
    Testing::TestWorld world;
    BuildLayers(world.scene());
    const glm::vec3 from{-10, 12, -10};
    int i = 0, hits = 0;
    for (auto _ : state) {
        // The counter picks a column, x fastest: i = 13 gives x = 5 and z = 1, and i = 64 starts
        // over at the first.
        const glm::vec3 target{float(i % 8), 0.5f, float((i / 8) % 8)};
        ++i;
        Engine::RaycastHit hit;
        // The origin lies far above every target, so the difference is never zero and can be
        // normalized.
        hits += Engine::Physics::Raycast({from, glm::normalize(target - from)}, hit);
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hit_rate"] = static_cast<double>(hits) / std::max<std::int64_t>(1, state.iterations());
}

void BM_OverlapBoxAgainst320(benchmark::State& state) {
    Testing::TestWorld world;
    BuildLayers(world.scene());
    std::array<Engine::BoxCollider*, 5> buffer{};
    int i = 0, found = 0;
    for (auto _ : state) {
        const glm::vec3 probe{float(i % 8), 0.5f, float((i / 8) % 8)};
        ++i;
        found += Engine::Physics::OverlapBox(probe, {0.3f, 0.25f, 0.3f}, buffer);
        benchmark::DoNotOptimize(buffer);
    }
    // Mean number of colliders reported per probe; the lower bound of 1 avoids dividing by zero.
    state.counters["found"] = static_cast<double>(found) / std::max<std::int64_t>(1, state.iterations());
}

}  // namespace

BENCHMARK(BM_Rebuild320Colliders)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RaycastAgainst320)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OverlapBoxAgainst320)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
