/*
 * Joins two records by id: the instrument definitions, replaced as a whole by Initialize, and the
 * player's progress, which the upgrades edit in place and a reset replaces. Loading builds a fresh
 * record, reads the stored one, then either starts anew or pulls its levels into the range of the
 * definitions. Lookups hand out pointers that share ownership of the record they point into, so a
 * result survives a replacement. Changes end with OnStateUpdate, but a perk upgrade and a reset
 * save by themselves while an instrument upgrade waits for a later Save.
 */
#include "Delvik/Systems/Services/InstrumentsService.h"

#include "Delvik/Systems/Constants/Events.h"
#include "Delvik/Systems/Data/Loaders/InstrumentsLoader.h"
#include "Delvik/Systems/Services/AnalyticsService.h"
#include "Delvik/Systems/Services/PrefsService.h"
#include "Delvik/Systems/Services/StoredRecords.h"
#include "engine/Core/Log.h"
#include "engine/Localization/Localization.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace Delvik::Systems::Services {

using Constants::Events;
using Data::Models::Instrument;
using Data::Models::InstrumentLevel;
using Data::Models::InstrumentsData;
using Data::Models::InstrumentsState;
using Data::Models::InstrumentState;
using Data::Models::Perk;
using Data::Models::PerkState;

namespace {
constexpr const char* NewInstrumentTitleTerm = "key_dialog_new_instrument";
constexpr const char* ContinueTerm = "key_action_continue";

// The top index of `count` levels; -1 for none, so that no level is ever below it.
std::int64_t TopLevel(std::size_t count) {
    // The cast comes first: subtracting 1 from an unsigned 0 would wrap to a huge count instead of
    // giving -1.
    return static_cast<std::int64_t>(count) - 1;
}

// Answers whether the level had to move.
bool ClampLevel(std::int32_t& level, std::size_t count) {
    // The floor of 0 keeps the clamp's bounds in order when there are no levels. With 3 levels the
    // top is 2, so a stored 7 becomes 2 and a stored -4 becomes 0.
    const auto top = static_cast<std::int32_t>(std::max<std::int64_t>(0, TopLevel(count)));
    const auto clamped = std::clamp(level, 0, top);
    if (clamped == level) return false;
    level = clamped;
    return true;
}
}  // namespace

InstrumentsService::InstrumentsService(std::shared_ptr<IDialogFactory> dialogs, IconLookup icons)
    : _dialogs(std::move(dialogs)), _icons(std::move(icons)) {}

InstrumentsState InstrumentsService::CreateInitialState(const InstrumentsData& data) {
    InstrumentsState state;
    state.instrumentStates.reserve(data.instruments.size());
    for (const auto& instrument : data.instruments) {
        InstrumentState entry;
        entry.instrumentId = instrument.id;
        entry.level = 0;
        // The emptiness test must stay in front, since front() on an empty vector is undefined. An
        // instrument without levels starts unavailable.
        entry.isAvailable = !instrument.levels.empty() && instrument.levels.front().upgradedValue > 0.0f;
        for (const auto& perk : instrument.perks) entry.perkStates.push_back({perk.id, 0});
        state.instrumentStates.push_back(std::move(entry));
    }
    return state;
}

void InstrumentsService::Initialize() {
    _instrumentsData = std::make_shared<InstrumentsData>(Data::Loaders::InstrumentsLoader::LoadInstruments());
    // Listeners called here see the new definitions beside the previous progress, which is empty
    // on a first run, so a state lookup may answer none until LoadState has finished.
    OnStateUpdate.Raise();
    LoadState();
}

void InstrumentsService::LoadState() {
    // Built before reading because it serves twice: it is handed to the reader, and it replaces a
    // stored record of the wrong size below.
    auto fresh = CreateInitialState(*_instrumentsData);
    _currentState =
        std::make_shared<InstrumentsState>(StoredRecords::ReadInstrumentsState(PrefInstrumentsState, fresh));
    // Just the counts are compared. A record of the right size with an id the data lacks passes,
    // and ClampLevels leaves that state as it is.
    if (_currentState->instrumentStates.size() != _instrumentsData->instruments.size()) {
        // The record is replaced at once: what it held is kept aside first.
        const auto aside = StoredRecords::KeepAside(PrefInstrumentsState);
        Engine::Log::Warning(
            "Stored instruments state holds {0} instruments, the data {1}: it starts anew (kept aside as "
            "{2})",
            _currentState->instrumentStates.size(), _instrumentsData->instruments.size(),
            aside.value_or("(nothing)"));
        // Comes after the warning, which still reads the old record's size. The move empties
        // `fresh`, so it cannot be used past this point.
        _currentState = std::make_shared<InstrumentsState>(std::move(fresh));
        Save();
    } else {
        ClampLevels();
    }
    OnStateUpdate.Raise();
}

// Edits the loaded record in place and does not save. States and perks without a matching
// definition are skipped, as there is no range to hold them to.
void InstrumentsService::ClampLevels() {
    int clamped = 0;
    for (auto& state : _currentState->instrumentStates) {
        const auto instrument = FindInstrument(state.instrumentId);
        if (!instrument) continue;
        // Copied first because ClampLevel overwrites its argument and the warning reports both
        // values.
        const auto stored = state.level;
        if (ClampLevel(state.level, instrument->levels.size())) {
            ++clamped;
            Engine::Log::Warning("Stored level {0} of instrument {1} is outside its levels; it reads as {2}",
                                 stored, state.instrumentId, state.level);
        }
        for (auto& perkState : state.perkStates) {
            const auto perk = std::find_if(instrument->perks.begin(), instrument->perks.end(),
                                           [&](const Perk& p) { return p.id == perkState.perkId; });
            if (perk == instrument->perks.end()) continue;
            const auto storedPerk = perkState.level;
            if (ClampLevel(perkState.level, perk->levels.size())) {
                ++clamped;
                Engine::Log::Warning("Stored level {0} of perk {1} is outside its levels; it reads as {2}",
                                     storedPerk, perkState.perkId, perkState.level);
            }
        }
    }
    // The stored text is copied once for the whole record, however many levels moved, and not at
    // all when none did.
    if (clamped == 0) return;
    // The next save writes the clamped levels over the stored ones: those are kept aside first.
    const auto aside = StoredRecords::KeepAside(PrefInstrumentsState);
    Engine::Log::Warning("Stored instruments state had {0} levels outside the data; its text is kept as {1}",
                         clamped, aside.value_or("(nothing)"));
}

void InstrumentsService::Save() {
    PrefsService::SetSerializable(PrefInstrumentsState, *_currentState);
}

void InstrumentsService::UpgradeInstrument(const Instrument& instrument) {
    InstrumentState* state = FindMutableState(instrument);
    if (!state) throw std::runtime_error("cant find state for instrument $" + instrument.id);
    // With three levels the top is 2: level 1 moves on to 2, while level 2 returns here without
    // dialog, analytics or event. An instrument with no levels has top -1, so level 0 returns too.
    if (state->level >= TopLevel(instrument.levels.size())) return;
    // A level below 0 (a definition other than the loaded one) reads as level 0.
    state->level = std::max(state->level, 0) + 1;
    // An instrument whose level 0 has no positive value starts unavailable; its first upgrade is
    // what unlocks it.
    state->isAvailable = true;
    const auto& entry = instrument.levels[static_cast<std::size_t>(state->level)];
    if (!entry.dialogMessageTerm.empty()) ShowNewLevelDialog(entry);
    AnalyticsService::SendEvent(Events::ToolUpgrade, {{Events::ToolUpgradeArgName, instrument.id}});
    OnStateUpdate.Raise();
}

void InstrumentsService::ShowNewLevelDialog(const InstrumentLevel& entry) {
    // A missing factory and a factory that answers none end the same way: a warning, with the
    // upgrade already made left standing.
    auto dialog = _dialogs ? _dialogs->CreateDialog() : nullptr;
    if (!dialog) {
        Engine::Log::Warning("No dialog for the new instrument level {0}", entry.dialogMessageTerm);
        return;
    }
    // The action holds a shared pointer to the dialog that stores it, which keeps the dialog alive
    // after this method returns. The cycle ends when closing makes the dialog let go of the
    // action.
    dialog->SetTitle(Engine::Localization::Get(NewInstrumentTitleTerm))
        .SetBody(Engine::Localization::Get(entry.dialogMessageTerm))
        .SetIcon(_icons ? _icons(entry.dialogIcon) : nullptr)
        .SetAction(Engine::Localization::Get(ContinueTerm), nullptr, [dialog] { dialog->Close(); });
    dialog->Show();
}

void InstrumentsService::ResetState() {
    // A new record is made instead of clearing the old one, so states that callers still hold are
    // not changed under them. It is saved before listeners hear of it.
    _currentState = std::make_shared<InstrumentsState>(CreateInitialState(*_instrumentsData));
    Save();
    OnStateUpdate.Raise();
}

const std::vector<Instrument>& InstrumentsService::GetInstruments() const {
    return _instrumentsData->instruments;
}

std::shared_ptr<const Instrument> InstrumentsService::FindInstrument(std::string_view id) const {
    for (const auto& instrument : _instrumentsData->instruments) {
        // The pointer addresses one instrument but owns the whole definitions object, so it stays
        // valid after Initialize loads another.
        if (instrument.id == id) return {_instrumentsData, &instrument};
    }
    return nullptr;
}

void InstrumentsService::UpgradePerk(const Instrument& instrument, const Perk& perk) {
    InstrumentState* state = FindMutableState(instrument);
    // Stays null both when the instrument has no state and when the perk is missing from it, so a
    // single throw below covers the two cases.
    PerkState* perkState = nullptr;
    if (state) {
        for (auto& entry : state->perkStates) {
            if (entry.perkId == perk.id) {
                perkState = &entry;
                break;
            }
        }
    }
    if (!perkState) throw std::runtime_error("cant find state for perk $" + perk.id);
    // The same cap as for instruments: a perk at its top returns before the save, the analytics
    // event and OnStateUpdate.
    if (perkState->level >= TopLevel(perk.levels.size())) return;
    perkState->level = std::max(perkState->level, 0) + 1;
    Save();
    AnalyticsService::SendEvent(Events::PerkUpgrade, {{Events::PerkUpgradeArgId, perk.id}});
    OnStateUpdate.Raise();
}

// The raw pointer does not keep the record alive. Use it before anything can replace the record,
// or wrap it with `_currentState` as FindState does.
InstrumentState* InstrumentsService::FindMutableState(const Instrument& instrument) const {
    for (auto& state : _currentState->instrumentStates) {
        if (state.instrumentId == instrument.id) return &state;
    }
    return nullptr;
}

std::shared_ptr<const InstrumentState> InstrumentsService::FindState(const Instrument& instrument) const {
    const InstrumentState* state = FindMutableState(instrument);
    if (!state) return nullptr;
    return {_currentState, state};
}

std::shared_ptr<const PerkState> InstrumentsService::FindPerkState(const Instrument& instrument,
                                                                   const Perk& perk) const {
    const InstrumentState* state = FindMutableState(instrument);
    if (!state) return nullptr;
    // The search stays within this instrument's own state, so an equal perk id under another
    // instrument is not found.
    for (const auto& entry : state->perkStates) {
        if (entry.perkId == perk.id) return {_currentState, &entry};
    }
    return nullptr;
}

}  // namespace Delvik::Systems::Services
