#pragma once
// The Android classes this desktop answers in place of a phone: the build version, the engine's player
// activity, the vibrator services and VibrationEffect. What they answer comes from the device profile
// ("android": "apiLevel", "vibrator"); each vibration is logged and recorded.
//   "vibrator": true      a vibrator is fitted (the default)
//               false     the service answers, but hasVibrator() is false and vibrations do nothing
//               "broken"  asking for the vibrator services throws a SecurityException
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Sdk::Android {

// The engine's Android player class; its static field "currentActivity" is the running activity.
inline constexpr const char* PlayerClass = "org.delvik.engine.DelvikPlayer";

struct Vibration {
    std::int64_t milliseconds = 0;
    std::optional<std::int32_t> amplitude;  // set for a one-shot effect, absent for vibrate(long)
};

class DesktopDevice {
public:
    // Registers the classes (once; the Java layer does it at its first class lookup).
    static void Install();

    static std::vector<Vibration> Vibrations();
    // The service names asked of the activity's getSystemService, in order.
    static std::vector<std::string> ServiceRequests();
    static void ResetForTests();
};

}  // namespace Sdk::Android
