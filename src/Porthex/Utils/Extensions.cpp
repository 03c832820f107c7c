#include "Porthex/Utils/Extensions.h"

#include "engine/Core/Time.h"

namespace Porthex::Utils {

Engine::Task<> Extensions::WaitUntil(std::function<bool()> condition, float timeoutSeconds) {
    const double start = Engine::Time::timeAsDouble();
    while (!condition()) {
        if (!(Engine::Time::timeAsDouble() - start < static_cast<double>(timeoutSeconds))) break;
        co_await Engine::NextFrame();
    }
    // The last look decides, so a condition that came true on the final frame still counts.
    if (!condition()) throw Engine::TimeoutError();
}

}  // namespace Porthex::Utils
