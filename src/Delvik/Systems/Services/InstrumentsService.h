#pragma once
// The instrument definitions of the packaged data joined to the player's progress on them (each
// instrument's level and availability, each perk's level), the two upgrades, and the record
// "instruments_state". Gold and diamonds are the selling screens' business, not this service's.
#include "Delvik/Systems/Data/Models/Instrument.h"
#include "Delvik/Systems/Data/Models/InstrumentsState.h"
#include "Delvik/Systems/Services/AutoSaveService.h"
#include "Delvik/Systems/Services/IDialogFactory.h"
#include "engine/Core/Event.h"

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace Delvik::Systems::Services {

class InstrumentsService : public AutoSaveService::IAutoSave {
public:
    static constexpr const char* PrefInstrumentsState = "instruments_state";

    // Icons by name under "Instruments/Icons/"; none for an unknown name.
    using IconLookup = std::function<IDialog::Icon(std::string_view)>;

    // Without dialogs a level reached with a dialog message upgrades without its dialog (logged).
    explicit InstrumentsService(std::shared_ptr<IDialogFactory> dialogs = nullptr,
                                IconLookup icons = nullptr);

    // Raised after every load and every change.
    Engine::Event<> OnStateUpdate;

    // The definitions (raises OnStateUpdate), then the stored progress (raises it again). Missing
    // definitions throw to the caller; stored progress that cannot be read is logged and a fresh
    // record stands.
    void Initialize();
    // Writes the record under "instruments_state", without a flush.
    void Save() override;
    // One level up, making the instrument available; nothing at the top level. Does not save.
    // Throws std::runtime_error when the instrument has no state.
    void UpgradeInstrument(const Data::Models::Instrument& instrument);
    // A fresh record, saved, then OnStateUpdate.
    void ResetState();
    // The definitions in file order, the same list every time.
    const std::vector<Data::Models::Instrument>& GetInstruments() const;
    // The first definition with `id`, or none.
    std::shared_ptr<const Data::Models::Instrument> FindInstrument(std::string_view id) const;
    // One perk level up, saved at once; nothing at the top level. Throws std::runtime_error when the
    // perk has no state.
    void UpgradePerk(const Data::Models::Instrument& instrument, const Data::Models::Perk& perk);
    // The live states of the current record, or none. A reset replaces the record: a state held
    // across it stays valid but no longer current.
    std::shared_ptr<const Data::Models::InstrumentState> FindState(
        const Data::Models::Instrument& instrument) const;
    std::shared_ptr<const Data::Models::PerkState> FindPerkState(const Data::Models::Instrument& instrument,
                                                                 const Data::Models::Perk& perk) const;

    // One state per instrument in data order at level 0, available where level 0 has a value above 0.
    static Data::Models::InstrumentsState CreateInitialState(const Data::Models::InstrumentsData& data);

private:
    void LoadState();
    // Stored levels outside the data's range would index past the levels: bring them inside.
    void ClampLevels();
    Data::Models::InstrumentState* FindMutableState(const Data::Models::Instrument& instrument) const;
    void ShowNewLevelDialog(const Data::Models::InstrumentLevel& entry);

    std::shared_ptr<Data::Models::InstrumentsData> _instrumentsData =
        std::make_shared<Data::Models::InstrumentsData>();
    std::shared_ptr<Data::Models::InstrumentsState> _currentState =
        std::make_shared<Data::Models::InstrumentsState>();
    std::shared_ptr<IDialogFactory> _dialogs;
    IconLookup _icons;
};

}  // namespace Delvik::Systems::Services
