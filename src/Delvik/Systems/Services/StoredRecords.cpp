#include "Delvik/Systems/Services/StoredRecords.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace Delvik::Systems::Services {

namespace {
constexpr auto Min = std::numeric_limits<std::int32_t>::min();
constexpr auto Max = std::numeric_limits<std::int32_t>::max();
}  // namespace

bool StoredRecords::ClampWholeNumbers(Engine::OrderedJson& json) {
    bool changed = false;
    if (json.is_structured()) {
        for (auto& item : json) changed |= ClampWholeNumbers(item);
    } else if (json.is_number_unsigned()) {
        if (json.get<std::uint64_t>() > static_cast<std::uint64_t>(Max)) {
            json = Max;
            changed = true;
        }
    } else if (json.is_number_integer()) {
        const auto value = json.get<std::int64_t>();
        if (value < Min || value > Max) {
            json = value < 0 ? Min : Max;
            changed = true;
        }
    } else if (json.is_number_float()) {
        // Converting an out-of-range double to an integer is undefined: decide here.
        const double value = json.get<double>();
        std::int32_t whole = 0;
        if (std::isnan(value)) {
            whole = 0;
        } else if (value <= static_cast<double>(Min)) {
            whole = Min;
        } else if (value >= static_cast<double>(Max)) {
            whole = Max;
        } else {
            whole = static_cast<std::int32_t>(std::trunc(value));
        }
        changed |= static_cast<double>(whole) != value;
        json = whole;
    }
    return changed;
}

}  // namespace Delvik::Systems::Services
