/*
 * Holds one process-wide JSON profile and answers typed lookups on it. The loaders end in Set or
 * Reset, which replace the whole profile, while the getters go through Lookup, which copies a
 * value out under the lock. A getter therefore sees the profile as it stands at that call, and two
 * calls in a row may see different profiles if another thread replaces it between them.
 */
#include "sdk/Device/Profile.h"

#include "engine/Core/Log.h"
#include "engine/Core/Resources.h"

#include <algorithm>
#include <mutex>

namespace Sdk::Device {
namespace {

// `profile` is guarded by `mutex` and is always an object: it starts as one and Set turns anything
// else into an empty one.
struct State {
    std::mutex mutex;
    Engine::Json profile = Engine::Json::object();
};

State& TheState() {
    static State s;
    return s;
}

// The value at section.key, or nothing (null) when absent.
Engine::Json Lookup(std::string_view section, std::string_view key) {
    // The result is a copy, so it stays valid after the lock is released and the profile replaced.
    // With {"android": {"apiLevel": 33}}, section "android" and key "apiLevel" give 33.
    auto& s = TheState();
    std::lock_guard lock(s.mutex);
    const Engine::Json* node = &s.profile;
    if (!section.empty()) {
        auto it = node->find(section);
        // A section holding a plain value reads as absent, without a warning.
        if (it == node->end() || !it->is_object()) return nullptr;
        node = &*it;
    }
    auto it = node->find(key);
    return it == node->end() ? Engine::Json(nullptr) : *it;
}

void WarnType(std::string_view section, std::string_view key, std::string_view type) {
    Engine::Log::Warning("Device profile: {}{}{} is not {}; using the default", section,
                         section.empty() ? "" : ".", key, type);
}

}  // namespace

bool Profile::LoadFile(const std::filesystem::path& file) {
    const auto text = Engine::Resources::ReadFile(file);
    if (!text) {
        Engine::Log::Error("Device profile not found: {}; using the built-in device", file.string());
        // A failed load also discards whatever profile was set before.
        Reset();
        return false;
    }
    Engine::Json parsed = Engine::Json::parse(*text, nullptr, /*allow_exceptions=*/false);
    // Covers failed parsing as well, since a discarded value is not an object.
    if (!parsed.is_object()) {
        Engine::Log::Error("Device profile {} is not a JSON object; using the built-in device",
                           file.string());
        Reset();
        return false;
    }
    Set(std::move(parsed));
    Engine::Log::Info("Device profile: {}", file.string());
    return true;
}

bool Profile::LoadDefault(const std::filesystem::path& executableDir) {
    // Once the resource resolves, its outcome is final: if it cannot be read or parsed, the file
    // beside the binary is not tried.
    if (auto packaged = Engine::Resources::ResolvePath(DefaultResource, {".json"}))
        return LoadFile(*packaged);
    // With an error code, a path that cannot be examined counts as no file instead of throwing.
    std::error_code ec;
    const auto beside = executableDir / DefaultFileName;
    if (std::filesystem::is_regular_file(beside, ec)) return LoadFile(beside);
    Reset();
    return false;
}

void Profile::Set(Engine::Json profile) {
    auto& s = TheState();
    std::lock_guard lock(s.mutex);
    s.profile = profile.is_object() ? std::move(profile) : Engine::Json::object();
}

void Profile::Reset() {
    Set(Engine::Json::object());
}

Engine::Json Profile::Section(std::string_view name) {
    auto& s = TheState();
    std::lock_guard lock(s.mutex);
    auto it = s.profile.find(name);
    if (it == s.profile.end() || !it->is_object()) return Engine::Json::object();
    return *it;
}

bool Profile::GetBool(std::string_view section, std::string_view key, bool fallback) {
    const auto v = Lookup(section, key);
    // An explicit null in the profile is treated like a missing key, so it gives the fallback
    // silently.
    if (v.is_null()) return fallback;
    if (v.is_boolean()) return v.get<bool>();
    WarnType(section, key, "a boolean");
    return fallback;
}

std::int64_t Profile::GetInt(std::string_view section, std::string_view key, std::int64_t fallback) {
    const auto v = Lookup(section, key);
    if (v.is_null()) return fallback;
    // Judged by how the number is written: 33 is accepted, while 33.0 is a floating-point value
    // and gives the fallback with a warning.
    if (v.is_number_integer()) return v.get<std::int64_t>();
    WarnType(section, key, "a whole number");
    return fallback;
}

std::int64_t Profile::GetDurationMs(std::string_view section, std::string_view key, std::int64_t fallback,
                                    std::int64_t limitMs) {
    const auto value = GetInt(section, key, fallback);
    // The fallback is clamped as well. With a limit of 60000, 90000 reads as 60000 and -5 as 0.
    // `limitMs` must not be negative, because std::clamp needs ordered bounds.
    const auto held = std::clamp<std::int64_t>(value, 0, limitMs);
    if (held != value) {
        Engine::Log::Warning("Device profile: {}.{} = {} ms is outside 0 .. {}; it reads as {}", section, key,
                             value, limitMs, held);
    }
    return held;
}

std::string Profile::GetString(std::string_view section, std::string_view key, std::string_view fallback) {
    const auto v = Lookup(section, key);
    if (v.is_null()) return std::string(fallback);
    if (v.is_string()) return v.get<std::string>();
    WarnType(section, key, "a text");
    return std::string(fallback);
}

std::string Profile::Platform() {
    return GetString({}, "platform", "Android");
}

std::string Profile::SystemLanguage() {
    return GetString({}, "systemLanguage", "English");
}

}  // namespace Sdk::Device
