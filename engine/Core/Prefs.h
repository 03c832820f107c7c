#pragma once
// The device's persistent key-value preferences. Values live in memory; only Save writes the disk,
// atomically (temporary file, fsync, rename, fsync of the folder), so a crash leaves either the previous
// or the new file. A file that does not parse is moved aside as prefs.json.corrupt and the store starts
// empty. Each key holds one typed slot: int32, float or text; reading another type answers the default.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace Engine {

class Prefs {
public:
    static constexpr const char* FileName = "prefs.json";

    // Loads <folder>/prefs.json (creating the folder). Never throws; problems are logged.
    static void Open(const std::filesystem::path& folder);
    // Forgets everything in memory and detaches from the folder (tests).
    static void Close();
    static const std::filesystem::path& Folder();

    static void SetInt(std::string_view key, std::int32_t value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Writes the file; false (and an error logged) when it could not.
    static bool Save();

private:
    using Value = std::variant<std::int32_t, float, std::string>;
    static std::map<std::string, Value, std::less<>>& Values();
};

}  // namespace Engine
