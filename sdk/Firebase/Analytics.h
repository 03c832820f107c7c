#pragma once
// Desktop stand-in for Firebase Analytics: events with string and floating-point parameters, and user
// properties. Each call appends one JSON line to <data folder>/analytics/firebase.jsonl so that a
// person can read what the game sent.
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Sdk::Firebase {

struct Parameter {
    Parameter(std::string name, std::string value) : Name(std::move(name)), Value(std::move(value)) {}
    Parameter(std::string name, const char* value) : Name(std::move(name)), Value(std::string(value)) {}
    Parameter(std::string name, double value) : Name(std::move(name)), Value(value) {}
    std::string Name;
    std::variant<std::string, double> Value;

    bool operator==(const Parameter&) const = default;
};

class Analytics {
public:
    static void LogEvent(std::string_view name);
    static void LogEvent(std::string_view name, const std::vector<Parameter>& parameters);
    static void SetUserProperty(std::string_view name, std::string_view value);

    // Where the lines go: <Engine::Prefs::Folder()>/analytics/firebase.jsonl.
    static constexpr const char* LogFileName = "analytics/firebase.jsonl";
    static std::filesystem::path LogFile();
};

}  // namespace Sdk::Firebase
