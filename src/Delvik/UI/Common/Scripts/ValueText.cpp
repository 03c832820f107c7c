/*
 * Writes numbers as display text through fmt, whose plain "{}" ignores the locale. Decimal and
 * Percent hand whole results to Integer, and the Format overloads put finished text into a
 * caller's pattern.
 */
#include "Delvik/UI/Common/Scripts/ValueText.h"

#include "engine/Core/Log.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Delvik::UI::Common::Scripts::ValueText {

std::string Integer(std::int64_t value) {
    return fmt::format("{}", value);
}

// NaN and the infinities read as "0". The 1e15 bound keeps the cast well inside 64 bits; larger
// values go to fmt.
std::string Decimal(float value) {
    if (!std::isfinite(value)) return "0";
    // Whole values print without a fraction or an exponent, whatever their size.
    if (value == std::trunc(value) && std::abs(value) < 1e15f)
        return Integer(static_cast<std::int64_t>(value));
    return fmt::format("{}", value);
}

std::string Percent(float value) {
    // In double: 0.53f times 100 in single precision lands just below 53.
    const double scaled = static_cast<double>(value) * 100.0;
    if (!std::isfinite(scaled)) return "0%";
    constexpr double Limit = static_cast<double>(std::numeric_limits<std::int32_t>::max());
    // The clamp comes before the cast, which would be undefined for a value out of range. Halves
    // round away from zero, so 0.125 gives "13%".
    return Integer(static_cast<std::int64_t>(std::round(std::clamp(scaled, -Limit, Limit)))) + "%";
}

std::string Format(std::string_view format, std::string_view arg0) {
    try {
        return fmt::format(fmt::runtime(format), arg0);
    } catch (const fmt::format_error& e) {
        Engine::Log::Error("Text format \"{}\" does not take its value: {}", format, e.what());
        return std::string(arg0);
    }
}

std::string Format(std::string_view format, std::string_view arg0, std::string_view arg1) {
    try {
        return fmt::format(fmt::runtime(format), arg0, arg1);
    } catch (const fmt::format_error& e) {
        Engine::Log::Error("Text format \"{}\" does not take its values: {}", format, e.what());
        // This pattern is a literal that fits both arguments: "1.5" and "2" give "1.5 > 2".
        return fmt::format("{} > {}", arg0, arg1);
    }
}

}  // namespace Delvik::UI::Common::Scripts::ValueText
