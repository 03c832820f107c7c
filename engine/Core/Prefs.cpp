#include "engine/Core/Prefs.h"

#include "engine/Core/Json.h"
#include "engine/Core/Log.h"
#include "engine/Core/Resources.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>

namespace Engine {
namespace {

std::filesystem::path& FolderPath() {
    static std::filesystem::path folder;
    return folder;
}

bool WriteAll(int fd, const std::string& data) {
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

void FsyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

std::map<std::string, Prefs::Value, std::less<>>& Prefs::Values() {
    static std::map<std::string, Value, std::less<>> values;
    return values;
}

const std::filesystem::path& Prefs::Folder() {
    return FolderPath();
}

void Prefs::Open(const std::filesystem::path& folder) {
    Values().clear();
    FolderPath() = folder;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const auto file = folder / FileName;
    if (!std::filesystem::exists(file, ec)) return;

    const auto text = Resources::ReadFile(file);
    try {
        if (!text) throw std::runtime_error("unreadable");
        const auto doc = Json::parse(*text);
        for (const auto& [key, entry] : doc.at("values").items()) {
            const auto& type = entry.at("type").get_ref<const std::string&>();
            const auto& v = entry.at("value");
            if (type == "int")
                Values()[key] = v.get<std::int32_t>();
            else if (type == "float")
                Values()[key] = v.is_null() ? NAN : v.get<float>();
            else if (type == "string")
                Values()[key] = v.get<std::string>();
            else
                throw std::runtime_error("unknown type " + type);
        }
    } catch (const std::exception& e) {
        Values().clear();
        auto aside = file;
        aside += ".corrupt";
        std::filesystem::rename(file, aside, ec);
        Log::Error("Preferences file {} could not be read ({}); kept aside as {} and starting empty",
                   file.string(), e.what(), aside.filename().string());
    }
}

void Prefs::Close() {
    Values().clear();
    FolderPath().clear();
}

void Prefs::SetInt(std::string_view key, std::int32_t value) {
    Values()[std::string(key)] = value;
}
void Prefs::SetFloat(std::string_view key, float value) {
    Values()[std::string(key)] = value;
}
void Prefs::SetString(std::string_view key, std::string_view value) {
    Values()[std::string(key)] = std::string(value);
}

std::int32_t Prefs::GetInt(std::string_view key, std::int32_t defaultValue) {
    auto it = Values().find(key);
    if (it == Values().end()) return defaultValue;
    const auto* v = std::get_if<std::int32_t>(&it->second);
    return v ? *v : defaultValue;
}

float Prefs::GetFloat(std::string_view key, float defaultValue) {
    auto it = Values().find(key);
    if (it == Values().end()) return defaultValue;
    const auto* v = std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    auto it = Values().find(key);
    if (it == Values().end()) return std::string(defaultValue);
    const auto* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(defaultValue);
}

bool Prefs::HasKey(std::string_view key) {
    return Values().find(key) != Values().end();
}

void Prefs::DeleteKey(std::string_view key) {
    auto it = Values().find(key);
    if (it != Values().end()) Values().erase(it);
}

void Prefs::DeleteAll() {
    Values().clear();
}

bool Prefs::Save() {
    if (FolderPath().empty()) {
        Log::Error("Preferences not saved: no data folder is open");
        return false;
    }
    Json values = Json::object();
    for (const auto& [key, value] : Values()) {
        Json entry;
        std::visit(
            [&entry](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::int32_t>)
                    entry["type"] = "int";
                else if constexpr (std::is_same_v<T, float>)
                    entry["type"] = "float";
                else
                    entry["type"] = "string";
                entry["value"] = v;
            },
            value);
        values[key] = std::move(entry);
    }
    // Text that is not UTF-8 is stored with replacement characters rather than losing the whole save.
    const std::string text = Json{{"version", 1}, {"values", std::move(values)}}.dump(
        1, ' ', false, Json::error_handler_t::replace);

    const auto file = FolderPath() / FileName;
    auto temp = file;
    temp += ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log::Error("Preferences not saved: cannot create {}: {}", temp.string(), std::strerror(errno));
        return false;
    }
    const bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
    const int savedErrno = errno;
    ::close(fd);
    if (!written || ::rename(temp.c_str(), file.c_str()) != 0) {
        Log::Error("Preferences not saved to {}: {}", file.string(),
                   std::strerror(written ? errno : savedErrno));
        ::unlink(temp.c_str());
        return false;
    }
    FsyncFolder(FolderPath());
    return true;
}

}  // namespace Engine
