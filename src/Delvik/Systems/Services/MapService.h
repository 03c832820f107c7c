#pragma once
#include "Delvik/Systems/Data/Models/BlockDurability.h"
#include "Delvik/Systems/Data/Models/MapState.h"

#include <memory>
#include <span>

namespace Delvik::Systems::Services {

class MapService {
public:
    static std::shared_ptr<Data::Models::MapState> CreateInitialState(
        std::span<const Data::Models::BlockDurability> blocksDurability);
};

}  // namespace Delvik::Systems::Services
