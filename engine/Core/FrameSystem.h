#pragma once
// An engine module's place in the frame (see Runtime.h for the order of the phases). Declared once, as
// a function static of the module; the module calls Ensure() whenever it is used, and the system joins
// the current Runtime the first time: by the Runtime's id, and never one that is shutting down, so a use
// during teardown cannot leave the next Runtime without it.
#include "engine/Core/Runtime.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Engine {

class FrameSystem {
public:
    struct Spec {
        std::string name;
        FramePhase phase;
        int priority = 0;
        std::function<void()> step;
        // At the Runtime's shutdown, for state that must not outlive its scene.
        std::function<void()> reset = {};
        // Right after joining a Runtime, for what each Runtime needs set up again.
        std::function<void(Runtime&)> joined = {};
    };
    explicit FrameSystem(Spec spec) : _spec(std::move(spec)) {}

    // Joins Runtime::Current() if not done yet; false when no live Runtime exists.
    bool Ensure() {
        Runtime* runtime = Runtime::Current();
        if (!runtime || runtime->isShutDown()) return false;
        if (runtime->id() == _joined) return true;
        _joined = runtime->id();
        runtime->AddStep(_spec.name, _spec.phase, _spec.priority, _spec.step, _spec.reset);
        if (_spec.joined) _spec.joined(*runtime);
        return true;
    }
    bool joined() const {
        const Runtime* runtime = Runtime::Current();
        return runtime && !runtime->isShutDown() && runtime->id() == _joined;
    }

private:
    Spec _spec;
    std::uint64_t _joined = 0;  // the id of the Runtime joined
};

}  // namespace Engine
