#pragma once
// Porthex service tests: the device profile scripts the SDK stand-ins, and Pump lets their worker
// thread finish before each frame so that a test reads the same outcome on every run.
#include "Porthex/Support/PorthexTest.h"

#include "Porthex/Core/Runtime/StaticState.h"

#include "sdk/Device/Profile.h"
#include "sdk/Device/Worker.h"

#include "engine/Core/MainThread.h"
#include "engine/Core/Task.h"

namespace Testing {

class ServicesTest : public PorthexTest {
protected:
    // The flows still waiting unwind with the runtime, before the facades they belong to are reset.
    ~ServicesTest() override { world.runtime().Shutdown(); }

    static void Device(Engine::Json profile) { Sdk::Device::Profile::Set(std::move(profile)); }

    // Between the rows of a table: the previous row's flows unwind, then everything starts afresh.
    void NextCase() {
        Engine::Scheduler::CancelAll();
        Engine::MainThread::Clear();
        Porthex::Core::Runtime::StaticState::ResetAllForTests();
        world.log().Clear();
    }

    // Frames, each after the worker has finished what it holds, until `condition` holds.
    template <typename F>
    bool PumpUntil(F&& condition, int maxFrames = 120) {
        for (int i = 0; i < maxFrames; ++i) {
            if (condition()) return true;
            Sdk::Device::Worker::WaitIdle();
            world.Step();
        }
        return condition();
    }
    void Pump(int frames) {
        for (int i = 0; i < frames; ++i) {
            Sdk::Device::Worker::WaitIdle();
            world.Step();
        }
    }
};

}  // namespace Testing
