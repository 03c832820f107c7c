#pragma once
// What a stand-in was asked to do: one JSON line per call, appended to a file under the data folder, so
// that a person can read what the game sent.
#include "engine/Core/Json.h"

#include <filesystem>
#include <string_view>

namespace Sdk::Device {

class CallLog {
public:
    // <Engine::Prefs::Folder()>/<relative>; empty while no data folder is open.
    static std::filesystem::path File(const std::filesystem::path& relative);
    // Appends {"time": <UTC ms>, ...line} to File(relative); `service` names the stand-in in log lines.
    static void Append(const std::filesystem::path& relative, std::string_view service,
                       Engine::OrderedJson line);
};

}  // namespace Sdk::Device
