#pragma once
// The game's stored values over the package's key-value storage. Records are kept as JSON text.
#include "Porthex/Modules/Storage/XStorage.h"
#include "engine/Core/Json.h"

#include <optional>
#include <string>
#include <string_view>

namespace Delvik::Systems::Services {

class PrefsService {
public:
    static bool IsInitialized() { return Porthex::Modules::Storage::XStorage::IsInitialized(); }

    static void SetString(std::string_view key, std::string_view value);
    static std::string GetString(std::string_view key, std::string defaultValue);
    // Nothing when the key holds no value; an empty text is a value.
    static std::optional<std::string> GetString(std::string_view key);
    static void SetBool(std::string_view key, bool value);
    static bool GetBool(std::string_view key, bool defaultValue);

    // `defaultValue` when nothing or an empty text is stored; a text that does not parse throws the
    // parser's error to the loading service.
    template <typename T>
    static T GetSerializable(std::string_view key, T defaultValue) {
        const auto text = GetString(key);
        if (!text || text->empty()) return defaultValue;
        return Engine::FromJsonText<T>(*text);
    }
    template <typename T>
    static void SetSerializable(std::string_view key, const T& value) {
        SetString(key, Engine::ToJsonText(value));
    }

    // Start the flush or the erasing and return at once; their failures are logged by the task. The
    // flush only takes a snapshot: the file is written off the frame.
    static void Save();
    // Flushes and waits until the file is written: the level's last save, and going to the background,
    // after which the process may be killed without warning.
    static void SaveAndWait();
    static void Clear();
};

}  // namespace Delvik::Systems::Services
