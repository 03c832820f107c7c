#pragma once
// The device's persistent key-value preferences. Values live in memory; only a save writes the disk,
// atomically (a fresh temporary file, fsync, rename, fsync of the folder), so a crash leaves either the
// previous or the new file. Each key holds one typed slot: int32, float or text; reading another type
// answers the default.
//
// Damaged files lose as little as possible: one bad entry is dropped with a warning naming its key and
// the rest loads (a copy of the file is kept aside first); a file that cannot be read at all is moved
// aside. Aside names are "prefs.json.corrupt-<UTC time>" (numbered when taken) and never reused.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace Engine {

class Prefs {
public:
    static constexpr const char* FileName = "prefs.json";

    // Loads <folder>/prefs.json (creating the folder). Never throws; problems are logged. Waits for a
    // background save still running.
    static void Open(const std::filesystem::path& folder);
    // Forgets everything in memory and detaches from the folder (tests), after any background save.
    static void Close();
    static const std::filesystem::path& Folder();
    // Why `folder` cannot hold the preferences (not a folder, cannot be created, cannot be written);
    // empty when it can. Creates the folder.
    static std::string CheckFolder(const std::filesystem::path& folder);

    static void SetInt(std::string_view key, std::int32_t value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Writes the file now, after any background save; false (and an error logged) when it could not.
    static bool Save();
    // Takes the values now and leaves the writing to the I/O worker: one write at a time, and a snapshot
    // still waiting is replaced by a newer one. False (logged) only when no write can start: no folder
    // is open or it cannot be made again. A write that fails on the worker is logged there.
    static bool SaveInBackground();
    // Blocks until every snapshot handed to the worker is written; answers whether the last write
    // succeeded.
    static bool WaitForBackgroundSave();

private:
    using Value = std::variant<std::int32_t, float, std::string>;
    static std::map<std::string, Value, std::less<>>& Values();
};

}  // namespace Engine
