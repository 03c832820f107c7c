#pragma once
// One instrument's group on the perk screen: the instrument's icon and name over one row per perk.
// It forwards its rows' purchases with the instrument and pops its rows in each time it is enabled.
#include "Delvik/Systems/Data/Models/Instrument.h"
#include "Delvik/Systems/Data/Models/InstrumentsState.h"
#include "Delvik/Systems/Data/Models/PlayerState.h"
#include "Delvik/UI/Perks/Scripts/PerkController.h"

#include "engine/Core/Component.h"
#include "engine/Core/Event.h"
#include "engine/Core/Handle.h"
#include "engine/UI/Graphic.h"
#include "engine/UI/Text.h"

#include <optional>
#include <utility>
#include <vector>

namespace Engine {
class Template;
}

namespace Delvik::UI::Perks::Scripts {

class PerkGroupController : public Engine::Component {
public:
    using Instrument = Systems::Data::Models::Instrument;
    using InstrumentState = Systems::Data::Models::InstrumentState;
    using Perk = Systems::Data::Models::Perk;
    using PlayerState = Systems::Data::Models::PlayerState;

    // Scene-set: the row template carries a PerkController and an ItemAnimator on its root.
    Engine::Handle<Engine::Image> icon;
    Engine::Handle<Engine::Text> title;
    Engine::Handle<Engine::SceneObject> perksContainer;
    const Engine::Template* perkPrefab = nullptr;

    // A row asks to raise the perk of the instrument to the level.
    Engine::Event<const Instrument&, const Perk&, int> OnPerkUpgrade;

    // A group without its instrument's state (progress out of step with the data) draws every perk as
    // level 0 and offers no purchase.
    void Setup(const PlayerState& playerState, const InstrumentState* instrumentState,
               const Instrument& instrument);
    void UpdateState(const PlayerState& playerState, const InstrumentState* instrumentState);

    // The rows in perk order.
    std::vector<PerkController*> Rows() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void AnimateRows();

    std::vector<std::pair<Perk, Engine::Handle<PerkController>>> _rows;
    Engine::Handle<Engine::RectTransform> _rect;
    std::optional<Instrument> _instrument;
    std::vector<Engine::ScopedSubscription> _rowSubscriptions;
    Engine::ScopedSubscription _onSettingsUpdate;
};

}  // namespace Delvik::UI::Perks::Scripts
