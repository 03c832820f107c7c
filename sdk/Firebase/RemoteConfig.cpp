/*
 * Holds configuration values as text in one shared instance and simulates the calls that fill it.
 * An asynchronous call first notes its name in the call list, then gives the device worker a
 * closure that changes the state and completes the task after a delay. Lookups merge two maps:
 * activated values, which a fetch replaces, and defaults, which stand behind them. One mutex
 * guards the settings, both maps and the call list, because callers and the worker both touch
 * them. The fetch time-out is read when the fetch is called, so new settings count only if their
 * task has finished by then.
 */
#include "sdk/Firebase/RemoteConfig.h"

#include "engine/Core/Json.h"
#include "engine/Core/Log.h"
#include "sdk/Device/Profile.h"
#include "sdk/Device/Worker.h"
#include "sdk/Firebase/App.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace Sdk::Firebase::RemoteConfig {
namespace {

std::string Lower(std::string_view text) {
    std::string out(text);
    // The parameter is an unsigned char because std::tolower is undefined for negative values,
    // which a plain char can hold for non-ASCII bytes.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// The text the service would send for a value written in the profile.
std::string ToRemoteText(const Engine::Json& value) {
    // A string is returned as it is, since dump would wrap it in quotes; other values take their
    // JSON spelling, so true becomes "true" and 12 becomes "12".
    if (value.is_string()) return value.get<std::string>();
    return value.dump();
}

std::int64_t Latency() {
    return Device::Profile::GetDurationMs("firebase", "latencyMs", 0);
}

// The fetch is the one call that goes over the network; the others answer on the device.
std::int64_t FetchLatency() {
    return Device::Profile::GetInt("firebase", "fetchLatencyMs", Latency());
}

}  // namespace

std::int64_t ConfigValue::LongValue() const {
    std::int64_t v = 0;
    const char* begin = _text.data();
    const char* end = begin + _text.size();
    // std::from_chars accepts a leading minus but no plus, so "+42" is stepped past its sign and
    // parsed as 42.
    if (begin != end && *begin == '+') ++begin;
    const auto [ptr, ec] = std::from_chars(begin, end, v);
    // The whole text must be used up: "12ab" and "12.0" stop early and fail, empty text has no
    // digits, and a number beyond 64 bits sets ec.
    if (ec != std::errc() || ptr != end || begin == end)
        throw FormatException("Remote config value '" + _text + "' is not a 64-bit integer");
    return v;
}

double ConfigValue::DoubleValue() const {
    double v = 0.0;
    const char* begin = _text.data();
    const char* end = begin + _text.size();
    // Parsing does not depend on the locale, so the decimal separator is a point everywhere.
    // Exponents such as "1e3" are accepted, but unlike LongValue a leading plus is not.
    const auto [ptr, ec] = std::from_chars(begin, end, v);
    if (ec != std::errc() || ptr != end || begin == end)
        throw FormatException("Remote config value '" + _text + "' is not a number");
    return v;
}

bool ConfigValue::BooleanValue() const {
    const auto t = Lower(_text);
    if (t == "1" || t == "true" || t == "t" || t == "yes" || t == "y" || t == "on") return true;
    // Empty text counts as false, so a key with neither a remote value nor a default reads as
    // false here, while the two numeric views throw for it.
    if (t.empty() || t == "0" || t == "false" || t == "f" || t == "no" || t == "n" || t == "off")
        return false;
    throw FormatException("Remote config value '" + _text + "' is not a boolean");
}

FirebaseRemoteConfig& FirebaseRemoteConfig::DefaultInstance() {
    // The worker closures keep a bare pointer to this object, which relies on the instance being
    // static and not owned by a caller.
    static FirebaseRemoteConfig instance;
    return instance;
}

void FirebaseRemoteConfig::ResetForTests() {
    auto& rc = DefaultInstance();
    std::lock_guard lock(rc._mutex);
    rc._settings = {};
    rc._defaults.clear();
    rc._activated.clear();
    rc._calls.clear();
}

std::vector<std::string> FirebaseRemoteConfig::Calls() const {
    std::lock_guard lock(_mutex);
    return _calls;
}

Engine::Task<> FirebaseRemoteConfig::SetConfigSettingsAsync(ConfigSettings settings) {
    {
        std::lock_guard lock(_mutex);
        // The call is noted before its outcome is known, so a refused settings call appears in
        // Calls() too.
        _calls.emplace_back("settings");
    }
    const bool fails = Device::Profile::GetBool("firebase", "setupFails", false);
    return Device::Worker::Complete<void>(
        Latency(), [this, settings, fails](Engine::CompletionSource<>& done) {
            if (fails) {
                // A refusal returns before the assignment, so the earlier settings stay in force.
                done.SetException(std::make_exception_ptr(
                    FirebaseException(4, "Remote config settings were refused: the service is not set up")));
                return;
            }
            {
                std::lock_guard lock(_mutex);
                _settings = settings;
            }
            // The result is set after the lock has ended, so code resumed by it can call back into
            // this object without meeting a held mutex.
            done.SetResult();
        });
}

ConfigSettings FirebaseRemoteConfig::Settings() const {
    std::lock_guard lock(_mutex);
    return _settings;
}

Engine::Task<> FirebaseRemoteConfig::SetDefaultsAsync(std::map<std::string, std::string> defaults) {
    {
        std::lock_guard lock(_mutex);
        _calls.emplace_back("defaults");
    }
    return Device::Worker::Complete<void>(
        Latency(), [this, defaults = std::move(defaults)](Engine::CompletionSource<>& done) {
            {
                std::lock_guard lock(_mutex);
                // The new defaults replace the old set instead of merging with it: a key left out
                // of the map loses its default. The entries are inserted one by one because
                // _defaults uses another comparator, which makes it a different map type that
                // cannot be assigned directly.
                _defaults.clear();
                _defaults.insert(defaults.begin(), defaults.end());
            }
            done.SetResult();
        });
}

Engine::Task<bool> FirebaseRemoteConfig::FetchAndActivateAsync() {
    {
        std::lock_guard lock(_mutex);
        _calls.emplace_back("fetch");
    }
    // The outcome and the remote values are read at call time, so a profile change during the
    // latency does not affect a fetch already under way.
    const auto outcome = Device::Profile::GetString("firebase", "fetch", "ok");
    const auto remote = Device::Profile::Section("firebase").value("remote", Engine::Json::object());
    if (outcome == "fail") {
        return Device::Worker::Complete<bool>(Latency(), [](Engine::CompletionSource<bool>& done) {
            done.SetException(std::make_exception_ptr(
                FirebaseException(2, "Remote config fetch failed: the network is unreachable")));
        });
    }
    if (outcome == "never") {
        // Settings() takes the mutex itself, so the lock around the call list must be released
        // before this point or the thread would block on itself.
        auto timeout = static_cast<std::int64_t>(Settings().FetchTimeoutInMilliseconds);
        // Zero means that no time-out was set. A setting too large for a signed 64-bit number
        // turns negative in the cast and also takes the profile's default.
        if (timeout <= 0)
            timeout = Device::Profile::GetDurationMs("firebase", "defaultFetchTimeoutMs", 30'000);
        return Device::Worker::Complete<bool>(timeout, [](Engine::CompletionSource<bool>& done) {
            done.SetException(std::make_exception_ptr(
                FirebaseException(3, "Remote config fetch timed out: the server never answered")));
        });
    }
    if (outcome != "ok")
        Engine::Log::Warning("Device profile: unknown Firebase fetch outcome {}; fetching", outcome);
    return Device::Worker::Complete<bool>(FetchLatency(),
                                          [this, remote](Engine::CompletionSource<bool>& done) {
                                              std::map<std::string, std::string, std::less<>> values;
                                              // A "remote" entry that is not an object leaves the
                                              // map empty, so this fetch clears the activated
                                              // values and the defaults show through again.
                                              if (remote.is_object()) {
                                                  for (const auto& [key, value] : remote.items())
                                                      values[key] = ToRemoteText(value);
                                              }
                                              bool changed;
                                              {
                                                  std::lock_guard lock(_mutex);
                                                  // The comparison must come before the move, which
                                                  // overwrites the old map. Fetching the same values
                                                  // twice answers true and then false, and a key that
                                                  // disappears counts as a change.
                                                  changed = values != _activated;
                                                  _activated = std::move(values);
                                              }
                                              done.SetResult(changed);
                                          });
}

std::set<std::string> FirebaseRemoteConfig::Keys() const {
    std::lock_guard lock(_mutex);
    std::set<std::string> keys;
    for (const auto& [k, v] : _defaults) keys.insert(k);
    for (const auto& [k, v] : _activated) keys.insert(k);
    return keys;
}

ConfigValue FirebaseRemoteConfig::GetValue(std::string_view key) const {
    std::lock_guard lock(_mutex);
    // A remote value wins even when its text is empty, because only the presence of the key is
    // tested. The text is copied into the result, which stays valid when a later fetch replaces
    // the map.
    if (auto it = _activated.find(key); it != _activated.end()) return {it->second, ValueSource::RemoteValue};
    if (auto it = _defaults.find(key); it != _defaults.end()) return {it->second, ValueSource::DefaultValue};
    return {};
}

}  // namespace Sdk::Firebase::RemoteConfig
