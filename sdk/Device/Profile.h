#pragma once
// The device profile: what the SDK stand-ins do on this desktop "device" (Firebase status and fetch
// outcome, remote values, Android API level and vibrator, review outcome, system language, ...). One
// JSON object with a section per stand-in; each stand-in reads its section at the moment it acts, so a
// test scripts a device by setting the profile before the call. Missing keys read as built-in defaults.
//
//   {
//     "platform": "Android", "systemLanguage": "English",
//     "firebase":   { "dependencyStatus": "Available", "checkFails": false, "latencyMs": 0,
//                     "fetchLatencyMs": latencyMs,
//                     "setupFails": false, "fetch": "ok" | "fail" | "never", "defaultFetchTimeoutMs": 30000,
//                     "remote": { "Inter_Delay": 120 } },
//     "android":    { "apiLevel": 33, "vibrator": true | false | "broken" },
//     "playReview": { "request": "ok" | "fail" | "never", "launch": "ok" | "fail" | "never", "latencyMs": 0 }
//   }
#include "engine/Core/Json.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace Sdk::Device {

class Profile {
public:
    // The packaged default, a resource path (next to the game's other packaged data).
    static constexpr const char* DefaultResource = "Device/DefaultDevice";
    static constexpr const char* DefaultFileName = "DefaultDevice.json";

    // Reads a profile file. A file that is missing or not a JSON object is logged and the built-in
    // defaults stand; answers whether the file was taken.
    static bool LoadFile(const std::filesystem::path& file);
    // The packaged default: the resource, else DefaultDevice.json beside the binary, else built-in.
    static bool LoadDefault(const std::filesystem::path& executableDir);
    // Replaces the whole profile (tests script devices this way); a non-object counts as empty.
    static void Set(Engine::Json profile);
    // Back to the built-in defaults.
    static void Reset();

    // A copy of one section (an empty object when absent or not an object). Safe from any thread.
    static Engine::Json Section(std::string_view name);
    // A value of the top level, or of a section when `section` is not empty; `fallback` when the key is
    // missing, and with a warning when it holds another type.
    static bool GetBool(std::string_view section, std::string_view key, bool fallback);
    static std::int64_t GetInt(std::string_view section, std::string_view key, std::int64_t fallback);
    static std::string GetString(std::string_view section, std::string_view key, std::string_view fallback);
    // A delay in milliseconds, held to 0 .. `limitMs` with a warning, so that no profile can hang
    // start-up silently or overflow a clock.
    static constexpr std::int64_t MaxLatencyMs = 60'000;
    static std::int64_t GetDurationMs(std::string_view section, std::string_view key, std::int64_t fallback,
                                      std::int64_t limitMs = MaxLatencyMs);

    // "Android" unless the profile says otherwise.
    static std::string Platform();
    // The system language's name as the engine lists it ("English", "Russian", ... "Unknown").
    static std::string SystemLanguage();
};

}  // namespace Sdk::Device
