#pragma once
// The banner that holds a declined booster offer for a while: a countdown bar shrinking in game time,
// and a tap that hands the booster back. It hides itself at its first frame until the first Show.
#include "Delvik/Systems/Data/Models/Booster.h"
#include "Delvik/Systems/Services/IBoosterBanner.h"
#include "Delvik/UI/HUD/Scripts/ProgressController.h"

#include "engine/Core/Component.h"
#include "engine/Core/Event.h"
#include "engine/Core/Handle.h"

#include <cstdint>

namespace Delvik::UI::HUD::Scripts {

class BoosterTimerController : public Engine::Component, public Systems::Services::IBoosterBanner {
public:
    using Booster = Systems::Data::Models::Booster;

    // Scene-set.
    Engine::Handle<ProgressController> countdownProgress;

    // Shows the banner for `duration` milliseconds of game time with this booster; a banner already
    // shown takes the new booster and restarts its countdown.
    void Show(Booster booster, std::int64_t duration) override;

    bool IsCounting() const { return !_countdown.IsStopped(); }

protected:
    void Start() override;

private:
    void Hide();
    void Collect();
    static Engine::Task<> Countdown(Engine::Handle<BoosterTimerController> self, std::int64_t duration);

    Engine::RoutineHandle _countdown;
    Booster _booster;
};

}  // namespace Delvik::UI::HUD::Scripts
