#pragma once
// What XStorage forwards to. Set/Get are non-virtual templates that pick one typed operation by the
// value's type (first match wins): int32, float, text, bool, int64, then any other record as JSON text.
#include "engine/Core/Json.h"
#include "engine/Core/Task.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace Porthex::Modules::Storage {

namespace detail {
template <typename T>
concept StorageText =
    std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view> || std::is_same_v < std::decay_t<T>,
const char* > || std::is_same_v<std::decay_t<T>, char*>;
template <typename T>
concept StorageInt64 = std::is_same_v<T, std::int64_t> || std::is_same_v<T, long long>;
}  // namespace detail

class IStorageProvider {
public:
    virtual ~IStorageProvider() = default;

    virtual Engine::Task<> Init() = 0;
    virtual bool Has(std::string_view key) = 0;
    virtual void Delete(std::string_view key) = 0;

    template <typename T>
    void Set(std::string_view key, const T& value) {
        if constexpr (std::is_same_v<T, std::int32_t>)
            SetInt32(key, value);
        else if constexpr (std::is_same_v<T, float>)
            SetFloat(key, value);
        else if constexpr (detail::StorageText<T>)
            SetText(key, std::string_view(value));
        else if constexpr (std::is_same_v<T, bool>)
            SetBool(key, value);
        else if constexpr (detail::StorageInt64<T>)
            SetInt64(key, static_cast<std::int64_t>(value));
        else
            SetRecordJson(key, Engine::ToJsonText(value));
    }

    template <typename T>
    T Get(std::string_view key, T defaultValue = T{}) {
        static_assert(!std::is_pointer_v<T> && !std::is_same_v<T, std::string_view>,
                      "text reads back as std::string");
        if constexpr (std::is_same_v<T, std::int32_t>)
            return GetInt32(key, defaultValue);
        else if constexpr (std::is_same_v<T, float>)
            return GetFloat(key, defaultValue);
        else if constexpr (std::is_same_v<T, std::string>)
            return GetText(key, defaultValue);
        else if constexpr (std::is_same_v<T, bool>)
            return GetBool(key, defaultValue);
        else if constexpr (detail::StorageInt64<T>)
            return static_cast<T>(GetInt64(key, defaultValue));
        else {
            const auto json = GetRecordJson(key);
            if (!json) return defaultValue;
            // An unreadable record answers the default, silently.
            auto record = Engine::TryFromJsonText<T>(*json);
            return record ? std::move(*record) : std::move(defaultValue);
        }
    }

    // Text reads with a literal default.
    std::string Get(std::string_view key, const char* defaultValue) {
        return GetText(key, defaultValue ? defaultValue : "");
    }

    virtual Engine::Task<> Save() = 0;
    virtual Engine::Task<> Clear() = 0;

protected:
    // One pair per row of the encoding. Getters answer the default when the key holds no value.
    virtual void SetInt32(std::string_view key, std::int32_t value) = 0;
    virtual std::int32_t GetInt32(std::string_view key, std::int32_t defaultValue) = 0;
    virtual void SetFloat(std::string_view key, float value) = 0;
    virtual float GetFloat(std::string_view key, float defaultValue) = 0;
    virtual void SetText(std::string_view key, std::string_view value) = 0;
    virtual std::string GetText(std::string_view key, std::string_view defaultValue) = 0;
    virtual void SetBool(std::string_view key, bool value) = 0;
    virtual bool GetBool(std::string_view key, bool defaultValue) = 0;
    virtual void SetInt64(std::string_view key, std::int64_t value) = 0;
    virtual std::int64_t GetInt64(std::string_view key, std::int64_t defaultValue) = 0;
    virtual void SetRecordJson(std::string_view key, std::string_view json) = 0;
    // Nothing when the key holds no value.
    virtual std::optional<std::string> GetRecordJson(std::string_view key) = 0;
};

}  // namespace Porthex::Modules::Storage
