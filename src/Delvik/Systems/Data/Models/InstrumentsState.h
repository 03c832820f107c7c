/*
 * Nested records for saving progress: a list of instruments, each with its own list of perk
 * levels, both identified by string id.
 */
#pragma once
// Saved progress of the instruments ("instruments_state").
#include "engine/Core/Json.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Delvik::Systems::Data::Models {

struct PerkState {
    std::string perkId;
    std::int32_t level = 0;
};
ENGINE_JSON_RECORD(PerkState, perkId, level)

struct InstrumentState {
    std::string instrumentId;
    // A default-constructed entry is unavailable, at level 0 and without perk entries.
    bool isAvailable = false;
    std::int32_t level = 0;
    std::vector<PerkState> perkStates;
};
ENGINE_JSON_RECORD(InstrumentState, instrumentId, isAvailable, level, perkStates)

struct InstrumentsState {
    std::vector<InstrumentState> instrumentStates;
};
ENGINE_JSON_RECORD(InstrumentsState, instrumentStates)

}  // namespace Delvik::Systems::Data::Models
