/*
 * Turns the device profile's settings into a task that ends in a dependency status or in a
 * FirebaseException. One table of status and name pairs serves both directions of the text
 * conversion. The check reads the profile and parses the name during the call, then hands the
 * settled outcome to the device worker, which completes the task after the configured latency.
 */
#include "sdk/Firebase/App.h"

#include "engine/Core/Log.h"
#include "sdk/Device/Profile.h"
#include "sdk/Device/Worker.h"

#include <array>
#include <utility>

namespace Sdk::Firebase {
namespace {
// A status added to the enum needs a row here and a larger array size; without the row it prints
// as UnavailableOther and its name does not parse.
constexpr std::array<std::pair<DependencyStatus, const char*>, 8> Names{{
    {DependencyStatus::Available, "Available"},
    {DependencyStatus::UnavailableDisabled, "UnavailableDisabled"},
    {DependencyStatus::UnavailableInvalid, "UnavailableInvalid"},
    {DependencyStatus::UnavailableMissing, "UnavailableMissing"},
    {DependencyStatus::UnavailablePermission, "UnavailablePermission"},
    {DependencyStatus::UnavailableUpdaterequired, "UnavailableUpdaterequired"},
    {DependencyStatus::UnavailableUpdating, "UnavailableUpdating"},
    {DependencyStatus::UnavailableOther, "UnavailableOther"},
}};
}  // namespace

const char* ToString(DependencyStatus status) {
    for (const auto& [s, name] : Names) {
        if (s == status) return name;
    }
    return "UnavailableOther";
}

std::optional<DependencyStatus> ParseDependencyStatus(std::string_view name) {
    for (const auto& [s, n] : Names) {
        // The match is exact, so "available" in lower case counts as unknown.
        if (name == n) return s;
    }
    return std::nullopt;
}

Engine::Task<DependencyStatus> FirebaseApp::CheckAndFixDependenciesAsync() {
    const auto statusName = Device::Profile::GetString("firebase", "dependencyStatus", "Available");
    auto status = ParseDependencyStatus(statusName);
    if (!status) {
        Engine::Log::Warning("Device profile: unknown Firebase dependency status {}; using UnavailableOther",
                             statusName);
        // A misspelt name must not pass for a working device, so it is reported as unavailable.
        status = DependencyStatus::UnavailableOther;
    }
    const bool fails = Device::Profile::GetBool("firebase", "checkFails", false);
    return Device::Worker::Complete<DependencyStatus>(
        Device::Profile::GetDurationMs("firebase", "latencyMs", 0),
        [status = *status, fails](Engine::CompletionSource<DependencyStatus>& source) {
            if (fails) {
                source.SetException(std::make_exception_ptr(FirebaseException(
                    1, "Firebase dependency check failed: Google Play services did not answer")));
            } else {
                source.SetResult(status);
            }
        });
}

}  // namespace Sdk::Firebase
