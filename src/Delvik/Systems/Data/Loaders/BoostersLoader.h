#pragma once
#include "Delvik/Systems/Data/Models/Booster.h"

#include <memory>
#include <string_view>

namespace Engine {
class Sprite;
}

namespace Delvik::Systems::Data::Loaders {

class BoostersLoader {
public:
    static constexpr const char* BoostersFile = "Boosters/Data/Boosters";
    static constexpr const char* IconsPath = "Boosters/Icons/";

    // Read anew on every call.
    static Models::BoostersData LoadBoosters();

    // Icons by name, cached for the process; none when the package has no such icon.
    static std::shared_ptr<Engine::Sprite> GetIcon(std::string_view name);

    static void ResetCaches();
};

}  // namespace Delvik::Systems::Data::Loaders
