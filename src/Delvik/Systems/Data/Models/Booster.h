/*
 * Plain records for the packaged boosters, each pairing a multiplier with the id of an instrument,
 * held as text and not checked here.
 */
#pragma once
#include "engine/Core/Json.h"

#include <string>
#include <vector>

namespace Delvik::Systems::Data::Models {

struct Booster {
    std::string id;
    std::string icon;
    std::string label;
    std::string instrumentId;
    float multiplier = 0.0f;
};
ENGINE_JSON_RECORD(Booster, id, icon, label, instrumentId, multiplier)

struct BoostersData {
    std::vector<Booster> boosters;
};
ENGINE_JSON_RECORD(BoostersData, boosters)

}  // namespace Delvik::Systems::Data::Models
