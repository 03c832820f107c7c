/*
 * Draws one instrument's row from three inputs that arrive separately: the instrument, the
 * player's state and the instrument's state. The two state setters redraw through UpdateItem once
 * CanDraw allows it, while SetInstrument only stores, so it belongs before them. A click raises
 * OnUpgrade and changes nothing in the row, which follows when new states are passed in.
 */
#include "Delvik/UI/HUD/Scripts/InstrumentItemController.h"

#include "Delvik/Systems/Data/Loaders/InstrumentsLoader.h"
#include "Delvik/Systems/Managers/AudioManager.h"
#include "Delvik/Systems/Services/SettingsService.h"
#include "Delvik/UI/HUD/Scripts/LanguageSync.h"
#include "Delvik/UI/HUD/Scripts/ValueText.h"

#include "engine/Core/SceneObject.h"
#include "engine/Localization/Localization.h"

#include <algorithm>

namespace Delvik::UI::HUD::Scripts {

using Systems::Constants::SettingsKeys;
using Systems::Managers::AudioManager;
using Systems::Managers::SfxKey;
using Systems::Services::SettingsService;

std::string InstrumentItemController::GetUpgradeButtonName(const Instrument& instrument) {
    return UpgradeButtonPrefix + instrument.id;
}

void InstrumentItemController::Start() {
    const Engine::Handle<InstrumentItemController> self(this);
    if (upgradeButton) {
        upgradeButton->SetIcon(costIcon);
        _onClick = Engine::ScopedSubscription(upgradeButton->OnClick, [self] {
            if (self) self->OnUpgradeClick();
        });
    }
    _onSettingsUpdate =
        Engine::ScopedSubscription(SettingsService::OnSettingsUpdate, [self](SettingsKeys key) {
            if (!self || key != SettingsKeys::Language || !self->CanDraw()) return;
            // Has to come before UpdateItem, which looks its terms up in the language set at that
            // moment.
            ApplyLanguageSetting();
            self->UpdateItem();
        });
}

void InstrumentItemController::OnDestroy() {
    _onClick.Reset();
    // The settings event is static and outlives this row, so the subscription has to be dropped
    // here.
    _onSettingsUpdate.Reset();
}

void InstrumentItemController::SetInstrument(const Instrument& instrument) {
    if (upgradeButton) upgradeButton->sceneObject().SetName(GetUpgradeButtonName(instrument));
    _instrument = instrument;
}

void InstrumentItemController::UpdatePlayerState(const PlayerState& playerState) {
    _playerState = playerState;
    if (CanDraw()) UpdateItem();
}

void InstrumentItemController::UpdateInstrumentState(std::shared_ptr<const InstrumentState> instrumentState) {
    // With no state the texts stay as last drawn, and the locked button keeps the row from being
    // used.
    if (!instrumentState) {
        _instrumentState.reset();
        if (upgradeButton) upgradeButton->SetInteractable(false);
        return;
    }
    // Stored as a copy: later changes behind the pointer show only after another call.
    _instrumentState = *instrumentState;
    if (CanDraw()) UpdateItem();
}

void InstrumentItemController::UpdateItem() {
    if (!CanDraw()) return;
    const auto& instrument = *_instrument;
    if (title) title->SetText(Engine::Localization::Get(instrument.nameTerm));
    if (icon) icon->SetSprite(Systems::Data::Loaders::InstrumentsLoader::GetIcon(instrument.icon));

    const auto& levels = instrument.levels;
    const int count = static_cast<int>(levels.size());
    const int next = _instrumentState->level + 1;
    // The level is an index into levels, and next is the entry on offer. With 5 entries, level 3
    // offers entry 4, while level 4 gives next = 5 and shows the maximum. Returning here also
    // keeps next from indexing past the end below.
    if (next >= count) {
        const auto maxLevel = Engine::Localization::Get(MaxLevelTerm);
        if (upgradeLabel) upgradeLabel->SetText(maxLevel);
        if (upgradeButton) {
            upgradeButton->SetTitle(maxLevel);
            upgradeButton->SetInteractable(false);
        }
        return;
    }
    // A level below the data's first reads as the first.
    const auto& current = levels[static_cast<std::size_t>(std::max(next - 1, 0))];
    // At level 2 the label compares entries 2 and 3. At level -1 both indexes are 0, so it shows
    // the first entry's value twice.
    const auto& upcoming = levels[static_cast<std::size_t>(std::max(next, 0))];
    if (upgradeLabel) {
        upgradeLabel->SetText(ValueText::Format(upgradePlaceholder, ValueText::Decimal(current.upgradedValue),
                                                ValueText::Decimal(upcoming.upgradedValue)));
    }
    if (upgradeButton) {
        upgradeButton->SetTitle(ValueText::Integer(upcoming.upgradeCost));
        // Gold equal to the cost is enough: at a cost of 100, 100 gold unlocks the button and 99
        // locks it. Each redraw decides this anew.
        upgradeButton->SetInteractable(_playerState->gold >= upcoming.upgradeCost);
    }
}

void InstrumentItemController::OnUpgradeClick() {
    // Price and top level are enforced through the button's interactable state set in UpdateItem;
    // this only makes sure there is data to send.
    if (!_instrument || !_instrumentState) return;
    if (auto* audio = AudioManager::Instance.Get()) audio->PlaySfx(SfxKey::UiItemPurchase, 1.0f);
    // Sends the level wanted, not the current one: from level 2 the listener receives 3.
    OnUpgrade.Raise(*_instrument, _instrumentState->level + 1);
}

}  // namespace Delvik::UI::HUD::Scripts
