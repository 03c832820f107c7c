/*
 * Builds one instrument's rows and keeps them up to date. Setup draws the heading, creates a row
 * for each perk, listens to its purchase event and starts the pop-in; UpdateState later feeds new
 * records to those same rows without rebuilding them. A row's purchase is passed on with the
 * stored instrument added. _rows pairs each perk with a handle to its row, and rows that are gone
 * are skipped.
 */
#include "Delvik/UI/Perks/Scripts/PerkGroupController.h"

#include "Delvik/Systems/Data/Loaders/InstrumentsLoader.h"
#include "Delvik/Systems/Services/SettingsService.h"
#include "Delvik/UI/HUD/Scripts/LanguageSync.h"
#include "Delvik/UI/Perks/Scripts/ItemAnimator.h"
#include "Delvik/UI/Perks/Scripts/PerkAffordability.h"

#include "engine/Core/Log.h"
#include "engine/Core/Scene.h"
#include "engine/Core/Template.h"
#include "engine/Localization/Localization.h"
#include "engine/UI/Layout.h"

namespace Delvik::UI::Perks::Scripts {

using Systems::Constants::SettingsKeys;
using Systems::Services::SettingsService;

void PerkGroupController::Awake() {
    _rect = sceneObject().GetComponent<Engine::RectTransform>();
    const Engine::Handle<PerkGroupController> self(this);
    _onSettingsUpdate =
        Engine::ScopedSubscription(SettingsService::OnSettingsUpdate, [self](SettingsKeys key) {
            // The title alone is redrawn here, as each row listens for the language change itself.
            if (!self || key != SettingsKeys::Language || !self->_instrument) return;
            HUD::Scripts::ApplyLanguageSetting();
            if (self->title) self->title->SetText(Engine::Localization::Get(self->_instrument->nameTerm));
        });
}

// Does nothing while _rows is still empty, so being enabled before Setup is harmless; Setup starts
// the first pop-in itself.
void PerkGroupController::OnEnable() {
    AnimateRows();
}

void PerkGroupController::OnDestroy() {
    _rowSubscriptions.clear();
    _onSettingsUpdate.Reset();
}

// Rows are appended and earlier ones are not removed, so this is to be called once per group; a
// second call would list the perks twice.
void PerkGroupController::Setup(const PlayerState& playerState, const InstrumentState* instrumentState,
                                const Instrument& instrument) {
    _instrument = instrument;
    if (icon) icon->SetSprite(Systems::Data::Loaders::InstrumentsLoader::GetIcon(instrument.icon));
    if (title) title->SetText(Engine::Localization::Get(instrument.nameTerm));

    if (!perkPrefab) {
        Engine::Log::Error("The perk group {} has no row template", name());
        return;
    }
    const Engine::Handle<PerkGroupController> self(this);
    for (const auto& perk : instrument.perks) {
        const Systems::Data::Models::PerkState* perkState =
            instrumentState ? FindPerkState(*instrumentState, perk) : nullptr;
        auto* object =
            Engine::Instantiate(*perkPrefab, perksContainer ? perksContainer.Get() : &sceneObject());
        auto* row = object ? object->GetComponent<PerkController>() : nullptr;
        // A template without the component costs its rows but not the group: the stray object is
        // destroyed and the heading stays.
        if (!row) {
            Engine::Log::Error("The perk row template {} has no PerkController", perkPrefab->path());
            if (object) Engine::Destroy(*object);
            continue;
        }
        _rows.emplace_back(perk, row);
        // The row knows its perk and level but not its instrument, which is added here from the
        // copy stored at the start of Setup.
        _rowSubscriptions.emplace_back(row->OnPerkUpgrade, [self](const Perk& p, int level) {
            if (self && self->_instrument) self->OnPerkUpgrade.Raise(*self->_instrument, p, level);
        });
        // Locked before Setup because the lock is read when the button is drawn; the other way
        // round, a perk of an unowned instrument could show a live button until the next update.
        row->SetLocked(!instrumentState || !instrumentState->isAvailable);
        row->Setup(playerState, perkState, perk);
    }
    // The rows take their final places now, before they pop in.
    if (_rect) Engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*_rect);
    AnimateRows();
}

void PerkGroupController::UpdateState(const PlayerState& playerState,
                                      const InstrumentState* instrumentState) {
    for (const auto& [perk, row] : _rows) {
        if (!row) continue;
        row->SetLocked(!instrumentState || !instrumentState->isAvailable);
        // The state is looked up by perk id on each update, so the saved states need not be in row
        // order, and one that has gone missing turns the row's button off.
        row->UpdateState(playerState, instrumentState ? FindPerkState(*instrumentState, perk) : nullptr);
    }
}

void PerkGroupController::AnimateRows() {
    int index = 0;
    for (const auto& [perk, row] : _rows) {
        if (!row) continue;
        if (auto* animator = row->sceneObject().GetComponent<ItemAnimator>()) animator->AnimateShow(index);
        // Counted even for a row without an animator, which leaves a gap in the stagger; rows that
        // are gone leave none.
        ++index;
    }
}

// The pointers are plain and do not keep the rows alive, so use them at once and do not store
// them.
std::vector<PerkController*> PerkGroupController::Rows() const {
    std::vector<PerkController*> rows;
    for (const auto& [perk, row] : _rows) {
        if (row) rows.push_back(row.Get());
    }
    return rows;
}

}  // namespace Delvik::UI::Perks::Scripts
