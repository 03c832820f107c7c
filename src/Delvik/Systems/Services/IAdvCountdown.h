#pragma once
// The whole-second countdown before a timed interstitial, as the advertising driver starts it. In the
// level the AdvCountdownTimerController shows it; tests may use fakes.
#include <functional>

namespace Delvik::Systems::Services {

class IAdvCountdown {
public:
    virtual ~IAdvCountdown() = default;
    // Counts `time` seconds, then hides and calls `callback`; a second Begin replaces the first.
    virtual void Begin(int time, std::function<void()> callback) = 0;
};

}  // namespace Delvik::Systems::Services
