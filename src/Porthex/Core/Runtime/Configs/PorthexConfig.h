#pragma once
// The package configuration: one JSON object packaged at "Porthex/PorthexConfig", read once at the
// first use and never reloaded.
#include "engine/Core/Json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace Porthex::Core::Runtime::Configs {

namespace detail {
// The general value conversion. False when `value` does not convert to the target type.
bool TryConvert(const Engine::Json& value, bool& out);
bool TryConvert(const Engine::Json& value, std::int32_t& out);
bool TryConvert(const Engine::Json& value, std::int64_t& out);
bool TryConvert(const Engine::Json& value, float& out);
bool TryConvert(const Engine::Json& value, double& out);
// A JSON null reads as absent text: empty for std::string, nothing for the optional.
bool TryConvert(const Engine::Json& value, std::string& out);
bool TryConvert(const Engine::Json& value, std::optional<std::string>& out);

template <typename T>
constexpr const char* TypeName() {
    if constexpr (std::is_same_v<T, bool>)
        return "bool";
    else if constexpr (std::is_same_v<T, std::int32_t>)
        return "int32";
    else if constexpr (std::is_same_v<T, std::int64_t>)
        return "int64";
    else if constexpr (std::is_same_v<T, float>)
        return "float";
    else if constexpr (std::is_same_v<T, double>)
        return "double";
    else
        return "string";
}

template <typename T>
concept ConfigValue = std::is_same_v<T, bool> || std::is_same_v<T, std::int32_t> ||
    std::is_same_v<T, std::int64_t> || std::is_same_v<T, float> || std::is_same_v<T, double> ||
    std::is_same_v<T, std::string> || std::is_same_v<T, std::optional<std::string>>;
}  // namespace detail

class PorthexConfig {
public:
    static constexpr const char* ExportConfigPath = "Porthex/PorthexConfig";

    // The value of `key` converted to T; `defaultValue` when the key is missing (silently) or does not
    // convert (with a warning).
    template <detail::ConfigValue T>
    static T GetConfigValue(std::string_view key, T defaultValue = T{}) {
        const Engine::Json* stored = Find(key);
        if (!stored) return defaultValue;
        T value{};
        if (!detail::TryConvert(*stored, value)) {
            WarnConversion(key, detail::TypeName<T>());
            return defaultValue;
        }
        return value;
    }
    // String literals read as text.
    static std::string GetConfigValue(std::string_view key, const char* defaultValue) {
        return GetConfigValue<std::string>(key, std::string(defaultValue));
    }

    // Tests only: forgets the loaded configuration, so the next read loads the file again.
    static void ResetForTests();

private:
    static const Engine::Json* Find(std::string_view key);
    static void LoadConfig();
    static void WarnConversion(std::string_view key, const char* typeName);
};

}  // namespace Porthex::Core::Runtime::Configs
