#pragma once
// What XRemoteConfig forwards to. Get is a non-virtual template over one typed read per value type;
// a read answers nothing when the key is unknown or its value does not form the type, and the front
// turns that, and any type it does not support, into the caller's default.
#include "engine/Core/Task.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace Porthex::Modules::RemoteConfig::Runtime {

class IRemoteConfigProvider {
public:
    virtual ~IRemoteConfigProvider() = default;

    virtual Engine::Task<> Init() = 0;
    virtual Engine::Task<> Fetch() = 0;
    virtual Engine::Task<> SetDefaults(std::map<std::string, std::string> defaults) = 0;

    template <typename T>
    T Get(std::string_view key, T defaultValue = T{}) {
        std::optional<T> value;
        if constexpr (std::is_same_v<T, std::string>)
            value = GetText(key);
        else if constexpr (std::is_same_v<T, std::int32_t>)
            value = GetInt32(key);
        else if constexpr (std::is_same_v<T, std::int64_t>)
            value = GetInt64(key);
        else if constexpr (std::is_same_v<T, float>)
            value = GetFloat(key);
        else if constexpr (std::is_same_v<T, double>)
            value = GetDouble(key);
        else if constexpr (std::is_same_v<T, bool>)
            value = GetBool(key);
        // Any other type is unsupported: the default.
        return value ? std::move(*value) : std::move(defaultValue);
    }
    std::string Get(std::string_view key, const char* defaultValue) {
        return Get<std::string>(key, defaultValue);
    }

protected:
    virtual std::optional<std::string> GetText(std::string_view key) = 0;
    virtual std::optional<std::int32_t> GetInt32(std::string_view key) = 0;
    virtual std::optional<std::int64_t> GetInt64(std::string_view key) = 0;
    virtual std::optional<float> GetFloat(std::string_view key) = 0;
    virtual std::optional<double> GetDouble(std::string_view key) = 0;
    virtual std::optional<bool> GetBool(std::string_view key) = 0;
};

}  // namespace Porthex::Modules::RemoteConfig::Runtime
