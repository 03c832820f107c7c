/*
 * Reads a JSON object from a text resource at the first lookup, keeps it for the process, and
 * converts single values to C++ types. Find loads on demand and returns a pointer into the kept
 * object; the TryConvert overloads then accept or refuse a value by its JSON type, reporting
 * failure by their result and not by an exception. Numbers and booleans may also be written as
 * strings, which go through the parsing helpers at the top.
 */
#include "Porthex/Core/Runtime/Configs/PorthexConfig.h"

#include "Porthex/Core/Runtime/StaticState.h"

#include "engine/Core/Log.h"
#include "engine/Core/Resources.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace Porthex::Core::Runtime::Configs {
namespace {

struct ConfigState {
    // Tells a load that was tried from one that gave a result: it is set even when the file is
    // missing or broken, so Find does not read it again at each lookup.
    bool loaded = false;
    std::optional<Engine::Json> configs;  // absent unless the file held a JSON object
};
ConfigState& State() {
    static ConfigState state;
    return state;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    // The four-iterator form also compares lengths, so "tru" does not match "true". The cast to
    // unsigned char is required, as tolower is undefined for negative char values.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

std::string_view Trim(std::string_view s) {
    const auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

// The whole trimmed text must be a number in range: " +42 " gives 42, while "42px", "4.0" and an
// empty text fail. The plus sign is removed by hand because from_chars does not accept one. On
// failure out may already be written, as "42px" leaves 42 in it.
template <typename I>
bool ParseInteger(std::string_view text, I& out) {
    text = Trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc{} && end == text.data() + text.size();
}

// Follows the same rules as ParseInteger and also takes exponents, so "1e3" gives 1000. The
// decimal point does not depend on the locale, and "1,5" fails at the comma.
bool ParseReal(std::string_view text, double& out) {
    text = Trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc{} && end == text.data() + text.size();
}

// Reals round half to even on their way to an integer, as the platform's conversion does.
template <typename I>
bool RealToInteger(double v, I& out) {
    if (!std::isfinite(v)) return false;
    // Under the default rounding mode 2.5 becomes 2 and 3.5 becomes 4.
    const double r = std::nearbyint(v);
    // The upper bound is the negated minimum, a power of two that a double holds exactly; the
    // maximum of a 64-bit integer would round up to 2^63 and let that value through. For 32 bits,
    // 2147483647.4 rounds to the maximum and passes, while 2147483647.5 rounds to 2147483648 and
    // fails.
    if (r < static_cast<double>(std::numeric_limits<I>::min()) ||
        r >= -static_cast<double>(std::numeric_limits<I>::min()))
        return false;
    out = static_cast<I>(r);
    return true;
}

template <typename I>
bool ToInteger(const Engine::Json& value, I& out) {
    switch (value.type()) {
        case Engine::Json::value_t::number_integer: {
            const auto v = value.get<std::int64_t>();
            if (v < std::numeric_limits<I>::min() || v > std::numeric_limits<I>::max()) return false;
            out = static_cast<I>(v);
            return true;
        }
        // The JSON parser stores integers without a minus sign as unsigned, so this is the usual
        // case for positive values. 3000000000 fails for 32 bits and fits 64.
        case Engine::Json::value_t::number_unsigned: {
            const auto v = value.get<std::uint64_t>();
            if (v > static_cast<std::uint64_t>(std::numeric_limits<I>::max())) return false;
            out = static_cast<I>(v);
            return true;
        }
        case Engine::Json::value_t::number_float:
            return RealToInteger(value.get<double>(), out);
        case Engine::Json::value_t::boolean:
            out = value.get<bool>() ? 1 : 0;
            return true;
        case Engine::Json::value_t::string:
            return ParseInteger(value.get_ref<const std::string&>(), out);
        default:
            return false;
    }
}

}  // namespace

namespace detail {

// Any number other than zero is true, 0.5 and -1 included. Text must spell true or false in any
// case, with spaces around it allowed, so the number 1 converts but the string "1" does not.
bool TryConvert(const Engine::Json& value, bool& out) {
    switch (value.type()) {
        case Engine::Json::value_t::boolean:
            out = value.get<bool>();
            return true;
        case Engine::Json::value_t::number_integer:
            out = value.get<std::int64_t>() != 0;
            return true;
        case Engine::Json::value_t::number_unsigned:
            out = value.get<std::uint64_t>() != 0;
            return true;
        case Engine::Json::value_t::number_float:
            out = value.get<double>() != 0.0;
            return true;
        case Engine::Json::value_t::string: {
            const auto text = Trim(value.get_ref<const std::string&>());
            if (EqualsIgnoreCase(text, "true"))
                out = true;
            else if (EqualsIgnoreCase(text, "false"))
                out = false;
            else
                return false;
            return true;
        }
        default:
            return false;
    }
}

bool TryConvert(const Engine::Json& value, std::int32_t& out) {
    return ToInteger(value, out);
}
bool TryConvert(const Engine::Json& value, std::int64_t& out) {
    return ToInteger(value, out);
}

bool TryConvert(const Engine::Json& value, double& out) {
    switch (value.type()) {
        case Engine::Json::value_t::number_integer:
        case Engine::Json::value_t::number_unsigned:
        case Engine::Json::value_t::number_float:
            // Integers beyond 2^53 may lose their last digits here.
            out = value.get<double>();
            return true;
        case Engine::Json::value_t::boolean:
            out = value.get<bool>() ? 1.0 : 0.0;
            return true;
        case Engine::Json::value_t::string:
            return ParseReal(value.get_ref<const std::string&>(), out);
        default:
            return false;
    }
}

bool TryConvert(const Engine::Json& value, float& out) {
    double d = 0.0;
    if (!TryConvert(value, d)) return false;
    // A finite value too large for float, such as 1e39, is refused before the cast, whose result
    // would be undefined. Infinity and NaN have float forms and pass.
    if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(d);
    return true;
}

bool TryConvert(const Engine::Json& value, std::optional<std::string>& out) {
    switch (value.type()) {
        // Null is a successful conversion to an empty optional, which lets a caller tell it from
        // an empty string.
        case Engine::Json::value_t::null:
            out.reset();
            return true;
        case Engine::Json::value_t::string:
            out = value.get<std::string>();
            return true;
        case Engine::Json::value_t::boolean:
            out = value.get<bool>() ? "true" : "false";
            return true;
        case Engine::Json::value_t::number_integer:
        case Engine::Json::value_t::number_unsigned:
        case Engine::Json::value_t::number_float:
            // Numbers take their JSON spelling, so 1.5 becomes "1.5". Arrays and objects are
            // refused.
            out = value.dump();
            return true;
        default:
            return false;
    }
}

bool TryConvert(const Engine::Json& value, std::string& out) {
    std::optional<std::string> text;
    if (!TryConvert(value, text)) return false;
    // A plain string cannot show null, so null becomes an empty string and still counts as
    // converted.
    out = text.value_or(std::string());
    return true;
}

}  // namespace detail

// Replaces whatever was loaded before, so pointers given out by Find are invalid afterwards.
void PorthexConfig::LoadConfig() {
    auto& state = State();
    state.loaded = true;
    state.configs.reset();
    const auto text = Engine::Resources::LoadText(ExportConfigPath);
    if (!text) {
        Engine::Log::Error("Config file not found in Resources/Porthex/");
        state.configs = Engine::Json::object();
        return;
    }
    // Anything but an object (an array, a scalar, broken text) leaves no configuration.
    auto parsed = Engine::Json::parse(*text, nullptr, false);
    if (parsed.is_object()) state.configs = std::move(parsed);
}

// Null means the key is absent or there is no configuration. A key whose value is JSON null gives
// a valid pointer to that null. The pointer belongs to the kept state and lasts until the next
// load or reset.
const Engine::Json* PorthexConfig::Find(std::string_view key) {
    auto& state = State();
    if (!state.loaded) LoadConfig();
    if (!state.configs) return nullptr;
    const auto it = state.configs->find(key);
    return it == state.configs->end() ? nullptr : &*it;
}

void PorthexConfig::WarnConversion(std::string_view key, const char* typeName) {
    Engine::Log::Warning("Failed to convert value for key {0} to type {1}", key, typeName);
}

void PorthexConfig::ResetForTests() {
    // Clears the loaded flag along with the values, so the next Find reads the resource again.
    State() = ConfigState{};
}

}  // namespace Porthex::Core::Runtime::Configs

PORTHEX_RESET_FOR_TESTS(PorthexConfig) {
    Porthex::Core::Runtime::Configs::PorthexConfig::ResetForTests();
}
