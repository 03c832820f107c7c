#include "sdk/Firebase/Analytics.h"

#include "engine/Core/Json.h"
#include "engine/Core/Log.h"
#include "engine/Core/Prefs.h"
#include "engine/Core/Time.h"

#include <fstream>
#include <mutex>

namespace Sdk::Firebase {
namespace {

std::mutex& FileMutex() {
    static std::mutex m;
    return m;
}

void Append(Engine::OrderedJson line) {
    const auto file = Analytics::LogFile();
    if (file.empty()) {
        Engine::Log::Warning("Firebase Analytics: no data folder, {0} not recorded",
                             line.value("call", std::string()));
        return;
    }
    Engine::OrderedJson out;
    out["time"] = Engine::Time::NowUtcMs();
    for (auto& [key, value] : line.items()) out[key] = std::move(value);
    std::lock_guard lock(FileMutex());
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream stream(file, std::ios::app);
    stream << out.dump() << '\n';
    if (!stream) Engine::Log::Error("Firebase Analytics: could not write {0}", file.string());
}

}  // namespace

std::filesystem::path Analytics::LogFile() {
    const auto& folder = Engine::Prefs::Folder();
    if (folder.empty()) return {};
    return folder / "analytics" / "firebase.jsonl";
}

void Analytics::LogEvent(std::string_view name) { Append({{"call", "log_event"}, {"name", name}}); }

void Analytics::LogEvent(std::string_view name, const std::vector<Parameter>& parameters) {
    Engine::OrderedJson list = Engine::OrderedJson::array();
    for (const auto& p : parameters) {
        Engine::OrderedJson entry{{"name", p.Name}};
        if (const auto* text = std::get_if<std::string>(&p.Value)) entry["string"] = *text;
        else entry["double"] = std::get<double>(p.Value);
        list.push_back(std::move(entry));
    }
    Append({{"call", "log_event"}, {"name", name}, {"parameters", std::move(list)}});
}

void Analytics::SetUserProperty(std::string_view name, std::string_view value) {
    Append({{"call", "set_user_property"}, {"name", name}, {"value", value}});
}

}  // namespace Sdk::Firebase
