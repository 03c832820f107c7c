#pragma once
// Stand-in for the Firebase app: the start-up dependency check. Its answer comes from the device
// profile's "firebase" section ("dependencyStatus", "checkFails", "latencyMs") and arrives on the SDK's
// worker thread.
#include "engine/Core/Task.h"

#include <stdexcept>
#include <string>

namespace Sdk::Firebase {

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdaterequired,
    UnavailableUpdating,
    UnavailableOther,
};

const char* ToString(DependencyStatus status);
// Parses a status name; nothing for an unknown one.
std::optional<DependencyStatus> ParseDependencyStatus(std::string_view name);

class FirebaseException : public std::runtime_error {
public:
    FirebaseException(int errorCode, const std::string& message)
        : std::runtime_error(message), _errorCode(errorCode) {}
    int ErrorCode() const { return _errorCode; }

private:
    int _errorCode;
};

class FirebaseApp {
public:
    // Checks (and on a phone would try to fix) the services Firebase needs. The task fails outright when
    // the profile says "checkFails".
    static Engine::Task<DependencyStatus> CheckAndFixDependenciesAsync();
};

}  // namespace Sdk::Firebase
