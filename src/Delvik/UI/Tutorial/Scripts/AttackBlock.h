#pragma once
// "attack_block": points at the first living non-item block of the first layer that has one, as soon
// as the level is up.
#include "Delvik/UI/Tutorial/Scripts/TutorialStep.h"

#include <memory>

namespace Delvik::Systems::Services {
class MapService;
}

namespace Delvik::UI::Tutorial::Scripts {

class AttackBlock : public TutorialStep {
public:
    void Init(Systems::Managers::LevelManager& levelManager) override;
    void Destroy() override;

private:
    // A map with no living block has nothing to point at: the hint waits for one (a map reset brings
    // them back) and the steps after it are armed as usual.
    Aim Locate() const;

    std::weak_ptr<Systems::Services::MapService> _mapService;
};

}  // namespace Delvik::UI::Tutorial::Scripts
