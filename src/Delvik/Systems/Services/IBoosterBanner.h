#pragma once
// The banner that holds a declined booster offer for a while, as the chests drive it. In the level the
// heads-up display's BoosterTimerController is the banner; tests may use fakes.
#include "Delvik/Systems/Data/Models/Booster.h"

#include "engine/Core/Event.h"

#include <cstdint>

namespace Delvik::Systems::Services {

class IBoosterBanner {
public:
    using Booster = Data::Models::Booster;

    virtual ~IBoosterBanner() = default;

    // Raised on a tap, once the banner has hidden and the click has sounded.
    Engine::Event<Booster> OnCollect;

    // Shows the banner for `duration` milliseconds of game time with this booster; a banner already
    // shown takes the new booster and restarts its countdown.
    virtual void Show(Booster booster, std::int64_t duration) = 0;
};

}  // namespace Delvik::Systems::Services
