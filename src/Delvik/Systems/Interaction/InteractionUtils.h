#pragma once
// Small shared steps of the instruments and the block interactors.
#include "Delvik/Systems/Data/Models/Booster.h"
#include "Delvik/Systems/Services/BoostersService.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string_view>

namespace Delvik::Systems::Interaction {

// The first active booster with this id, or none.
inline std::shared_ptr<const Data::Models::Booster> FindActiveBooster(Services::BoostersService& boosters,
                                                                      std::string_view id) {
    for (auto& booster : boosters.GetActiveBoosters()) {
        if (booster && booster->id == id) return booster;
    }
    return nullptr;
}

// Toward zero; values past the 32-bit range saturate (data may hold anything) and NaN is 0.
inline std::int32_t TruncateToInt(double value) {
    if (std::isnan(value)) return 0;
    constexpr double Max = std::numeric_limits<std::int32_t>::max();
    constexpr double Min = std::numeric_limits<std::int32_t>::min();
    if (value >= Max) return std::numeric_limits<std::int32_t>::max();
    if (value <= Min) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(std::trunc(value));
}

}  // namespace Delvik::Systems::Interaction
