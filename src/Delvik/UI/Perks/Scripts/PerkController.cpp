/*
 * Draws one perk row and turns a press of its button into an OnPerkUpgrade event, leaving the
 * raise and the payment to the listener. Setup stores the perk, draws its icon and name, then
 * hands over to UpdateState, which stores the player's record and the perk's state and draws the
 * values, price and button. The stored copies serve the click and the redraw after a language
 * change, so neither has to ask the caller again.
 */
#include "Delvik/UI/Perks/Scripts/PerkController.h"

#include "Delvik/Systems/Data/Loaders/InstrumentsLoader.h"
#include "Delvik/Systems/Managers/AudioManager.h"
#include "Delvik/Systems/Services/SettingsService.h"
#include "Delvik/UI/HUD/Scripts/LanguageSync.h"
#include "Delvik/UI/HUD/Scripts/ValueText.h"

#include "engine/Localization/Localization.h"

#include <algorithm>

namespace Delvik::UI::Perks::Scripts {

namespace Values = HUD::Scripts::ValueText;
using Systems::Constants::SettingsKeys;
using Systems::Managers::AudioManager;
using Systems::Managers::SfxKey;
using Systems::Services::SettingsService;

std::string PerkController::ValueText(const Perk& perk, float value) {
    return perk.isPercentValues ? Values::Percent(value) : Values::Decimal(value);
}

void PerkController::Start() {
    const Engine::Handle<PerkController> self(this);
    if (upgradeButton) {
        _onClick = Engine::ScopedSubscription(upgradeButton->OnClick, [self] {
            if (self) self->OnUpgradeClick();
        });
    }
    _onSettingsUpdate =
        Engine::ScopedSubscription(SettingsService::OnSettingsUpdate, [self](SettingsKeys key) {
            // Before the first Setup there is nothing to translate, so the row waits for it.
            if (!self || key != SettingsKeys::Language || !self->_perk || !self->_playerState) return;
            HUD::Scripts::ApplyLanguageSetting();
            // Copies: Setup stores what it is given.
            const auto perk = *self->_perk;
            const auto player = *self->_playerState;
            const auto state = self->_perkState;
            self->Setup(player, state ? &*state : nullptr, perk);
        });
}

void PerkController::OnDestroy() {
    _onClick.Reset();
    _onSettingsUpdate.Reset();
}

void PerkController::Setup(const PlayerState& playerState, const PerkState* perkState, const Perk& perk) {
    // Stored before the call to UpdateState below, which draws from _perk and not from an
    // argument.
    _perk = perk;
    if (perkState)
        _perkState = *perkState;
    else
        _perkState.reset();
    if (icon) icon->SetSprite(Systems::Data::Loaders::InstrumentsLoader::GetIcon(perk.icon));
    if (title) title->SetText(Engine::Localization::Get(perk.nameTerm));
    if (upgradeButton) upgradeButton->SetIcon(costIcon);
    UpdateState(playerState, perkState);
}

void PerkController::UpdateState(const PlayerState& playerState, const PerkState* perkState) {
    _playerState = playerState;
    if (perkState)
        _perkState = *perkState;
    else
        _perkState.reset();
    // Before Setup there are no levels to draw, but the record and state above are kept.
    if (!_perk) return;

    const auto& levels = _perk->levels;
    // A missing state and a negative level both draw as level 0. With three levels, level 1 gives
    // next = 2, still in range; level 2 gives next = 3, which equals the size and takes the
    // maximum branch. An empty level list ends there too, so the indexing below stays in range.
    const int level = std::max(_perkState ? _perkState->level : 0, 0);
    const int next = level + 1;
    if (next >= static_cast<int>(levels.size())) {
        const auto maxLevel = Engine::Localization::Get(MaxLevelTerm);
        if (upgradeLabel) upgradeLabel->SetText(maxLevel);
        if (upgradeButton) {
            upgradeButton->SetTitle(maxLevel);
            upgradeButton->SetInteractable(false);
        }
        return;
    }
    const auto& current = levels[static_cast<std::size_t>(level)];
    const auto& upcoming = levels[static_cast<std::size_t>(next)];
    if (upgradeLabel) {
        upgradeLabel->SetText(Values::Format(upgradePlaceholder, ValueText(*_perk, current.upgradedValue),
                                             ValueText(*_perk, upcoming.upgradedValue)));
    }
    if (upgradeButton) {
        upgradeButton->SetTitle(Values::Integer(upcoming.upgradeCost));
        // An exact match is enough: 50 diamonds buy a level that costs 50. The saved state is
        // required as well, since the click needs its level.
        upgradeButton->SetInteractable(!_locked && _perkState &&
                                       playerState.diamonds >= upcoming.upgradeCost);
    }
}

void PerkController::OnUpgradeClick() {
    // SetLocked does not redraw, so a button drawn earlier may still be live; the lock is
    // therefore checked again at the press.
    if (!_perk || !_perkState || _locked) return;
    if (auto* audio = AudioManager::Instance.Get()) audio->PlaySfx(SfxKey::UiItemPurchase, 1.0f);
    OnPerkUpgrade.Raise(*_perk, _perkState->level + 1);
}

}  // namespace Delvik::UI::Perks::Scripts
