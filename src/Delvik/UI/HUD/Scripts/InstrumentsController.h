#pragma once
// The instrument bar: one row per instrument of the data, available or not, built once the level is
// initialised and redrawn on every change of the instruments or of the player's record. A row's
// purchase takes the gold, then raises the level.
#include "Delvik/Systems/Data/Models/Instrument.h"
#include "Delvik/UI/HUD/Scripts/InstrumentItemController.h"
#include "Delvik/UI/HUD/Scripts/InstrumentsAnimator.h"

#include "engine/Core/Component.h"
#include "engine/Core/Event.h"
#include "engine/Core/Handle.h"

#include <memory>
#include <utility>
#include <vector>

namespace Engine {
class Template;
}

namespace Delvik::Systems::Services {
class InstrumentsService;
class PlayerService;
}  // namespace Delvik::Systems::Services

namespace Delvik::UI::HUD::Scripts {

class InstrumentsController : public Engine::Component {
public:
    using Instrument = Systems::Data::Models::Instrument;

    // Scene-set: the row template carries an InstrumentItemController on its root.
    const Engine::Template* instrumentItemPrefab = nullptr;
    Engine::Handle<InstrumentsAnimator> animator;

    void InitItems();
    void UpdateInstruments();
    void UpdatePlayerState();
    void UpgradeInstrument(const Instrument& instrument, int level);
    void Show();
    void Hide();

    // The rows in data order.
    std::vector<InstrumentItemController*> Items() const;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    static Engine::Task<> WaitForLevel(Engine::Handle<InstrumentsController> self);

    std::vector<std::pair<Instrument, Engine::Handle<InstrumentItemController>>> _itemControllers;
    std::shared_ptr<Systems::Services::InstrumentsService> _instrumentsService;
    std::shared_ptr<Systems::Services::PlayerService> _playerService;
    Engine::ScopedSubscription _onInstrumentsUpdate;
    Engine::ScopedSubscription _onPlayerUpdate;
};

}  // namespace Delvik::UI::HUD::Scripts
