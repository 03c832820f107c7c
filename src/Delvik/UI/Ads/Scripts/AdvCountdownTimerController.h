#pragma once
// Stand-in until the countdown widget lands: calls back after `time` seconds of scaled time.
#include "engine/Core/Component.h"
#include "engine/Core/Event.h"
#include "engine/Core/Task.h"

#include <algorithm>
#include <functional>

namespace Delvik::UI::Ads::Scripts {

class AdvCountdownTimerController : public Engine::Component {
public:
    void Begin(int time, std::function<void()> callback) {
        _routine.Stop();
        _routine = StartRoutine([time, callback] { return Run(time, callback); });
    }

private:
    static Engine::Task<> Run(int seconds, std::function<void()> done) {
        co_await Engine::Delay(std::max(seconds, 1));
        if (done) done();
    }

    Engine::RoutineHandle _routine;
};

}  // namespace Delvik::UI::Ads::Scripts
