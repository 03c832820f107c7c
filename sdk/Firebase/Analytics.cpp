/*
 * Records events and user properties as JSON lines through Device::CallLog, with no activation
 * step and no state of its own.
 */
#include "sdk/Firebase/Analytics.h"

#include "engine/Core/Json.h"
#include "sdk/Device/CallLog.h"

namespace Sdk::Firebase {
namespace {

void Append(Engine::OrderedJson line) {
    Device::CallLog::Append(Analytics::LogFileName, "Firebase Analytics", std::move(line));
}

}  // namespace

std::filesystem::path Analytics::LogFile() {
    return Device::CallLog::File(LogFileName);
}

void Analytics::LogEvent(std::string_view name) {
    Append({{"call", "log_event"}, {"name", name}});
}

void Analytics::LogEvent(std::string_view name, const std::vector<Parameter>& parameters) {
    // An array of entries, not an object keyed by name, keeps the order and any repeated names.
    Engine::OrderedJson list = Engine::OrderedJson::array();
    for (const auto& p : parameters) {
        Engine::OrderedJson entry{{"name", p.Name}};
        // The key tells the type: a parameter "level" of 3.5 becomes {"name": "level", "double":
        // 3.5}, while text goes under "string".
        if (const auto* text = std::get_if<std::string>(&p.Value))
            entry["string"] = *text;
        else
            entry["double"] = std::get<double>(p.Value);
        list.push_back(std::move(entry));
    }
    Append({{"call", "log_event"}, {"name", name}, {"parameters", std::move(list)}});
}

void Analytics::SetUserProperty(std::string_view name, std::string_view value) {
    Append({{"call", "set_user_property"}, {"name", name}, {"value", value}});
}

}  // namespace Sdk::Firebase
