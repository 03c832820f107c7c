#pragma once
// Plain records to and from JSON. Declare the fields once:
//     struct PlayerState { int gold = 0; std::vector<std::string> visitedBlocks; };
//     ENGINE_JSON_RECORD(PlayerState, gold, visitedBlocks)
// Reading keeps the record's defaults for missing keys (a wrong type throws nlohmann::json::exception);
// writing with Engine::ToJsonText keeps the declaration order.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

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
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_FROM_WITH_DEFAULT, __VA_ARGS__))              \
    }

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
