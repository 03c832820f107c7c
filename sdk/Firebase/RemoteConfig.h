#pragma once
// Stand-in for Firebase Remote Config. Values are kept as text, as the service sends them; the typed
// views parse that text and fail when it does not fit. Defaults count among the known keys, and a key
// with no activated remote value answers its default. Fetches answer from the device profile's
// "firebase" section ("fetch": ok, fail or never; "remote": the values; "latencyMs" for the calls that
// stay on the device, "fetchLatencyMs" for the fetch, by default latencyMs), on the SDK's worker thread. A
// fetch that never answers fails once the fetch time-out has passed (the settings' time-out, or
// "defaultFetchTimeoutMs" of the profile when the settings leave it at 0). "setupFails" makes the settings
// call fail, as on a device where the service is not set up.
#include "engine/Core/Task.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Sdk::Firebase::RemoteConfig {

struct ConfigSettings {
    std::uint64_t FetchTimeoutInMilliseconds = 0;  // 0: the SDK's own default
    std::uint64_t MinimumFetchIntervalInMilliseconds = 12ull * 60 * 60 * 1000;
};

enum class ValueSource { StaticValue, DefaultValue, RemoteValue };

// A view that cannot be formed from the value's text.
class FormatException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ConfigValue {
public:
    ConfigValue() = default;
    ConfigValue(std::string text, ValueSource source) : _text(std::move(text)), _source(source) {}

    const std::string& StringValue() const { return _text; }
    std::int64_t LongValue() const;  // whole decimal number, optional sign
    double DoubleValue() const;
    bool BooleanValue() const;  // 1/true/t/yes/y/on or 0/false/f/no/n/off/empty, any case
    ValueSource Source() const { return _source; }

private:
    std::string _text;
    ValueSource _source = ValueSource::StaticValue;
};

class FirebaseRemoteConfig {
public:
    static FirebaseRemoteConfig& DefaultInstance();

    Engine::Task<> SetConfigSettingsAsync(ConfigSettings settings);
    ConfigSettings Settings() const;
    Engine::Task<> SetDefaultsAsync(std::map<std::string, std::string> defaults);
    // Fetches and activates; answers whether the activated values changed.
    Engine::Task<bool> FetchAndActivateAsync();

    std::set<std::string> Keys() const;
    // The calls made so far, in order: "settings", "defaults", "fetch" (tests).
    std::vector<std::string> Calls() const;
    ConfigValue GetValue(std::string_view key) const;

    // Forgets settings, defaults and activated values (tests).
    static void ResetForTests();

private:
    FirebaseRemoteConfig() = default;

    mutable std::mutex _mutex;
    ConfigSettings _settings;
    std::map<std::string, std::string, std::less<>> _defaults;
    std::map<std::string, std::string, std::less<>> _activated;
    std::vector<std::string> _calls;
};

}  // namespace Sdk::Firebase::RemoteConfig
