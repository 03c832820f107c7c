#pragma once
// An instrument's definition: levels bought with gold, perks bought with diamonds. Level i's
// `upgradeCost` is the price of reaching it, so entry 0 is never paid.
#include "engine/Core/Json.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Delvik::Systems::Data::Models {

struct InstrumentLevel {
    std::string dialogIcon;
    std::string customTexture;
    std::string dialogMessageTerm;
    float upgradedValue = 0.0f;
    std::int32_t upgradeCost = 0;
};
ENGINE_JSON_RECORD(InstrumentLevel, dialogIcon, customTexture, dialogMessageTerm, upgradedValue, upgradeCost)

struct PerkLevel {
    float upgradedValue = 0.0f;
    std::int32_t upgradeCost = 0;
};
ENGINE_JSON_RECORD(PerkLevel, upgradedValue, upgradeCost)

struct Perk {
    std::string id;
    std::string nameTerm;
    std::string icon;
    bool isPercentValues = false;
    std::vector<PerkLevel> levels;
};
ENGINE_JSON_RECORD(Perk, id, nameTerm, icon, isPercentValues, levels)

struct Instrument {
    std::string id;
    std::string nameTerm;
    std::string icon;
    std::string texture;
    std::string prefab;
    std::vector<InstrumentLevel> levels;
    std::vector<Perk> perks;
};
ENGINE_JSON_RECORD(Instrument, id, nameTerm, icon, texture, prefab, levels, perks)

struct InstrumentsData {
    std::vector<Instrument> instruments;
};
ENGINE_JSON_RECORD(InstrumentsData, instruments)

}  // namespace Delvik::Systems::Data::Models
