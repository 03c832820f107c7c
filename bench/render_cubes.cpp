// Frames per second of the cubes scene (10,000 cubes) in an offscreen GL window: instanced batches
// against one draw call per cube. Run both in one go; the ratio is the figure.
#include "app/scenes/CubeField.h"
#include "engine/Core/Runtime.h"
#include "engine/Core/SceneObject.h"
#include "engine/Platform/Window.h"
#include "engine/Render/Camera.h"
#include "engine/Render/GlBackend.h"
#include "engine/Render/Graphics.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>

namespace {

// Opens a window, installs the GL backend, builds the cube field and times whole frames, with the
// instanced flag as the only difference between the two benchmarks. Objects are nested by
// lifetime: the runtime lives inside the backend's span, and the backend inside the window's.
// Without a window the run is reported as skipped.
void RunCubes(benchmark::State& state, bool instanced) {
    // The final 0 keeps a driver already set in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    auto window = Engine::Window::Open({.title = "Delvik bench", .vsync = false});
    if (!window) {
        state.SkipWithError("no GL window");
        return;
    }
    Engine::Graphics::SetBackend(std::make_unique<Engine::GlBackend>());
    {
        // The inner scope destroys the runtime and its scene while the backend is still installed.
        Engine::Runtime runtime;
        auto& cam = runtime.scene().CreateObject("Camera");
        auto* camera = cam.AddComponent<Engine::Camera>();
        auto* field = runtime.scene().CreateObject("Field").AddComponent<Scenes::CubeField>();
        Scenes::CubeField::Options o;
        o.carve = false;  // exactly 20 x 20 x 25
        o.colliders = false;
        o.instanced = instanced;
        field->Build(o);
        Scenes::CubeField::FrameCamera(*camera, o.width, o.height, o.depth);
        runtime.Frame(1.0f / 60.0f);  // uploads
        glFinish();
        for (auto _ : state) {
            runtime.Frame(1.0f / 60.0f);
            // Waits until GL has completed the frame, so an iteration covers the drawing and not
            // just the queuing of commands.
            glFinish();
        }
        state.counters["cubes"] = static_cast<double>(field->cubeCount());
        state.counters["batches"] = static_cast<double>(field->batchCount());
        // kIsRate divides by the elapsed time: 120 iterations in 2 seconds show as 60.
        state.counters["fps"] =
            benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    }
    // Drops the backend before the window goes out of scope.
    Engine::Graphics::SetBackend(nullptr);
}

void BM_CubesInstanced(benchmark::State& state) {
    RunCubes(state, true);
}
void BM_CubesOneDrawPerCube(benchmark::State& state) {
    RunCubes(state, false);
}

}  // namespace

// Time spent blocked in glFinish may not count as CPU time, so the rate is taken from the wall
// clock.
BENCHMARK(BM_CubesInstanced)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_CubesOneDrawPerCube)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK_MAIN();
