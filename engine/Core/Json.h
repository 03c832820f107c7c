#pragma once
// Plain records to and from JSON. Declare the fields once:
//     struct PlayerState { int gold = 0; std::vector<std::string> visitedBlocks; };
//     ENGINE_JSON_RECORD(PlayerState, gold, visitedBlocks)
// Reading keeps the record's defaults for missing keys (a wrong type throws nlohmann::json::exception,
// and so does a number that does not fit its field: a fraction or an out-of-range value for a whole
// number, a value beyond a float's range); writing with Engine::ToJsonText keeps the declaration order.
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#define ENGINE_JSON_RECORD(Type, ...)                                                                        \
    template <typename BasicJsonType,                                                                        \
              nlohmann::detail::enable_if_t<nlohmann::detail::is_basic_json<BasicJsonType>::value, int> = 0> \
    inline void to_json(BasicJsonType& nlohmann_json_j, const Type& nlohmann_json_t) {                       \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_TO, __VA_ARGS__))                             \
    }                                                                                                        \
    template <typename BasicJsonType,                                                                        \
              nlohmann::detail::enable_if_t<nlohmann::detail::is_basic_json<BasicJsonType>::value, int> = 0> \
    inline void from_json(const BasicJsonType& nlohmann_json_j, Type& nlohmann_json_t) {                     \
        const Type nlohmann_json_default_obj{};                                                              \
        Engine::JsonDetail::CheckObject(nlohmann_json_j);                                                    \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(ENGINE_JSON_FROM_WITH_DEFAULT, __VA_ARGS__))                \
    }

#define ENGINE_JSON_FROM_WITH_DEFAULT(v1) \
    Engine::JsonDetail::ReadField(nlohmann_json_j, #v1, nlohmann_json_t.v1, nlohmann_json_default_obj.v1);

namespace Engine::JsonDetail {

template <typename J>
void CheckObject(const J& j) {
    if (!j.is_object()) {
        throw nlohmann::detail::type_error::create(
            306, std::string("cannot read a record from ") + j.type_name(), &j);
    }
}

// A number converted only when it fits: converting one that does not is undefined behaviour.
template <typename T, typename J>
T CheckedNumber(const J& j, const char* name) {
    auto refuse = [&](const char* why) {
        return nlohmann::detail::out_of_range::create(406, std::string(name) + ": " + j.dump() + " " + why,
                                                      &j);
    };
    if (!j.is_number()) return j.template get<T>();  // throws its type error
    if constexpr (std::is_floating_point_v<T>) {
        const double d = j.template get<double>();
        if (std::isfinite(d) && std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max()))
            throw refuse("is beyond the field's range");
        return static_cast<T>(d);
    } else {
        if (j.is_number_float()) {
            const double d = j.template get<double>();
            if (d != std::trunc(d)) throw refuse("is not a whole number");
            if (!(d >= static_cast<double>(std::numeric_limits<T>::min()) &&
                  d <= static_cast<double>(std::numeric_limits<T>::max())))
                throw refuse("is beyond the field's range");
            return static_cast<T>(d);
        }
        if (j.is_number_unsigned()) {
            const auto u = j.template get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
                throw refuse("is beyond the field's range");
            return static_cast<T>(u);
        }
        const auto i = j.template get<std::int64_t>();
        if constexpr (std::is_unsigned_v<T>) {
            if (i < 0) throw refuse("is negative");
            if (static_cast<std::uint64_t>(i) > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
                throw refuse("is beyond the field's range");
        } else {
            if (i < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
                i > static_cast<std::int64_t>(std::numeric_limits<T>::max()))
                throw refuse("is beyond the field's range");
        }
        return static_cast<T>(i);
    }
}

template <typename J, typename T>
void ReadField(const J& j, const char* name, T& out, const T& fallback) {
    const auto it = j.find(name);
    if (it == j.end()) {
        out = fallback;
    } else if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
        out = CheckedNumber<T>(*it, name);
    } else {
        out = it->template get<T>();
    }
}

}  // namespace Engine::JsonDetail

namespace Engine {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// Compact JSON text of a record, fields in declaration order.
template <typename T>
std::string ToJsonText(const T& value) {
    return OrderedJson(value).dump();
}

// The record parsed from text; throws nlohmann::json::exception on text that does not parse or fit.
template <typename T>
T FromJsonText(std::string_view text) {
    return OrderedJson::parse(text).template get<T>();
}

// As FromJsonText, but answers nothing instead of throwing.
template <typename T>
std::optional<T> TryFromJsonText(std::string_view text) {
    try {
        return FromJsonText<T>(text);
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

}  // namespace Engine
