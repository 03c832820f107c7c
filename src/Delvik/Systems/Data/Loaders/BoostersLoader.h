#pragma once
#include "Delvik/Systems/Data/Models/Booster.h"

namespace Delvik::Systems::Data::Loaders {

class BoostersLoader {
public:
    static constexpr const char* BoostersFile = "Boosters/Data/Boosters";
    static constexpr const char* IconsPath = "Boosters/Icons/";

    // Read anew on every call.
    static Models::BoostersData LoadBoosters();

    static void ResetCaches();
};

}  // namespace Delvik::Systems::Data::Loaders
