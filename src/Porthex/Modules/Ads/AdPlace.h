/*
 * A placement is just its name: two with the same text compare equal, and the JSON record carries
 * that one field.
 */
#pragma once
#include "engine/Core/Json.h"

#include <string>

namespace Porthex::Modules::Ads {

// A named advertising placement.
struct AdPlace {
    AdPlace() = default;
    explicit AdPlace(std::string name) : Name(std::move(name)) {}
    std::string Name;

    bool operator==(const AdPlace&) const = default;
};
ENGINE_JSON_RECORD(AdPlace, Name)

}  // namespace Porthex::Modules::Ads
