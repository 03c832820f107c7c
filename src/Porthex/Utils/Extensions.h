#pragma once
#include "engine/Core/Task.h"

#include <functional>
#include <limits>

namespace Porthex::Utils {

class Extensions {
public:
    // Checks `condition` now and then once per frame; fails with Engine::TimeoutError once
    // `timeoutSeconds` of scaled game time have passed (time stands still while the game is paused).
    // A condition that already holds gives a task that is complete on return.
    static Engine::Task<> WaitUntil(std::function<bool()> condition,
                                    float timeoutSeconds = std::numeric_limits<float>::infinity());
};

}  // namespace Porthex::Utils
