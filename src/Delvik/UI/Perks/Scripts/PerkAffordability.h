#pragma once
// When a perk can be bought: its next level exists and the diamonds cover that level's price. A perk
// without a saved state (progress out of step with the data) reads as level 0 but cannot be bought.
#include "Delvik/Systems/Data/Models/Instrument.h"
#include "Delvik/Systems/Data/Models/InstrumentsState.h"

#include <cstddef>
#include <cstdint>

namespace Delvik::UI::Perks::Scripts {

// The first state whose id is the perk's, or none.
inline const Systems::Data::Models::PerkState* FindPerkState(
    const Systems::Data::Models::InstrumentState& state, const Systems::Data::Models::Perk& perk) {
    for (const auto& perkState : state.perkStates) {
        if (perkState.perkId == perk.id) return &perkState;
    }
    return nullptr;
}

inline bool CanUpgradePerk(const Systems::Data::Models::Perk& perk,
                           const Systems::Data::Models::PerkState& state) {
    return state.level >= 0 && static_cast<std::size_t>(state.level) + 1 < perk.levels.size();
}

inline bool IsPerkAffordable(const Systems::Data::Models::Perk& perk,
                             const Systems::Data::Models::PerkState* state, std::int32_t diamonds) {
    if (!state || !CanUpgradePerk(perk, *state)) return false;
    return diamonds >= perk.levels[static_cast<std::size_t>(state->level) + 1].upgradeCost;
}

}  // namespace Delvik::UI::Perks::Scripts
