/*
 * Builds the instrument bar's rows and keeps them in step with two services. Once the level is
 * ready, it stores the services, subscribes to their updates and creates one row per instrument
 * from the template. Service updates flow down to the rows as fresh records; a row's OnUpgrade
 * event flows back up to UpgradeInstrument, which checks the request before calling the services.
 * The list of row handles is shared by all these paths, and each use tests the handle first.
 */
#include "Delvik/UI/HUD/Scripts/InstrumentsController.h"

#include "Delvik/Systems/Managers/LevelManager.h"
#include "Delvik/Systems/Services/InstrumentsService.h"
#include "Delvik/Systems/Services/PlayerService.h"

#include "engine/Core/Log.h"
#include "engine/Core/Scene.h"
#include "engine/Core/Template.h"

namespace Delvik::UI::HUD::Scripts {

using Systems::Managers::LevelManager;

void InstrumentsController::Start() {
    StartRoutine(&InstrumentsController::WaitForLevel);
}

// Runs as a routine because the services can only be taken from the level once the wait ends. Both
// are stored before InitItems, which returns early without the instruments service.
Engine::Task<> InstrumentsController::WaitForLevel(Engine::Handle<InstrumentsController> self) {
    const auto level = co_await LevelManager::WaitForLevel(self->scene(), LevelManager::NotFoundMessageUi);
    auto& bar = *self;
    bar._instrumentsService = level->InstrumentsService();
    bar._playerService = level->PlayerService();
    bar._onInstrumentsUpdate = Engine::ScopedSubscription(bar._instrumentsService->OnStateUpdate, [self] {
        if (self) self->UpdateInstruments();
    });
    bar._onPlayerUpdate = Engine::ScopedSubscription(bar._playerService->OnStateUpdate, [self] {
        if (self) self->UpdatePlayerState();
    });
    bar.InitItems();
}

void InstrumentsController::OnDestroy() {
    _onInstrumentsUpdate.Reset();
    _onPlayerUpdate.Reset();
}

// Rebuilds the whole bar: the object's children are destroyed and the row list emptied before new
// rows are added, so a second call replaces the rows instead of doubling them.
void InstrumentsController::InitItems() {
    if (!_instrumentsService) return;
    // Rows placed in the scene are placeholders.
    std::vector<Engine::SceneObject*> placeholders;
    // Gathered first and destroyed afterwards, so that removing a child cannot disturb the index
    // walk over the children.
    for (std::size_t i = 0; i < sceneObject().childCount(); ++i)
        placeholders.push_back(&sceneObject().child(i));
    for (auto* child : placeholders) Engine::Destroy(*child);
    _itemControllers.clear();

    if (!instrumentItemPrefab) {
        Engine::Log::Error("The instrument bar {} has no row template", name());
        return;
    }
    const Engine::Handle<InstrumentsController> self(this);
    for (const auto& instrument : _instrumentsService->GetInstruments()) {
        auto* row = Engine::Instantiate(*instrumentItemPrefab, &sceneObject());
        auto* item = row ? row->GetComponent<InstrumentItemController>() : nullptr;
        // A template without the controller gives no usable row: the new object is removed again
        // and the loop goes on, leaving the list with working rows only.
        if (!item) {
            Engine::Log::Error("The instrument row template {} has no InstrumentItemController",
                               instrumentItemPrefab->path());
            if (row) Engine::Destroy(*row);
            continue;
        }
        item->SetInstrument(instrument);
        // The row reports the instrument and the level it wants; the purchase itself is decided
        // here, where both services are at hand.
        item->OnUpgrade.Subscribe([self](const Instrument& i, int level) {
            if (self) self->UpgradeInstrument(i, level);
        });
        _itemControllers.emplace_back(instrument, item);
    }
    // A new row holds only its instrument and draws once it has both records, so both are pushed
    // now instead of waiting for the next service update.
    UpdateInstruments();
    UpdatePlayerState();
}

void InstrumentsController::UpdateInstruments() {
    if (!_instrumentsService) return;
    for (const auto& [instrument, item] : _itemControllers) {
        // The state is looked up anew on each update. An instrument without one passes an empty
        // pointer on, which makes the row withdraw its offer.
        if (item) item->UpdateInstrumentState(_instrumentsService->FindState(instrument));
    }
}

void InstrumentsController::UpdatePlayerState() {
    if (!_playerService) return;
    for (const auto& [instrument, item] : _itemControllers) {
        if (item) item->UpdatePlayerState(_playerService->PlayerState());
    }
}

// Checks everything before touching either service, so a refused request costs no gold. With four
// levels (0 to 3) and the state at 2, only a request for 3 passes: 4 is outside the data, and 2 is
// already reached.
void InstrumentsController::UpgradeInstrument(const Instrument& instrument, int level) {
    if (!_instrumentsService || !_playerService) return;
    // The price of a level the data does not have, or of an instrument without a state, would be paid
    // for nothing.
    if (level < 0 || level >= static_cast<int>(instrument.levels.size())) {
        Engine::Log::Error("Instrument {} has no level {} to buy", instrument.id, level);
        return;
    }
    const auto state = _instrumentsService->FindState(instrument);
    if (!state) {
        Engine::Log::Error("cant find state for instrument ${}", instrument.id);
        return;
    }
    // Only the next level is for sale: a level already reached is not paid twice.
    if (state->level + 1 != level) {
        Engine::Log::Error("Instrument {} is at level {}: level {} is not for sale", instrument.id,
                           state->level, level);
        return;
    }
    // The price is stored with the level being bought, not the one being left: going from 2 to 3
    // costs levels[3].upgradeCost. The cast is sound because negative levels were refused above.
    _playerService->RemoveGold(instrument.levels[static_cast<std::size_t>(level)].upgradeCost);
    _instrumentsService->UpgradeInstrument(instrument);
}

void InstrumentsController::Show() {
    if (animator) animator->AnimateShow();
}

void InstrumentsController::Hide() {
    if (animator) animator->AnimateHide();
}

// Rows whose object has since been destroyed are left out. The pointers do not keep the rows
// alive, so use them at once rather than storing them.
std::vector<InstrumentItemController*> InstrumentsController::Items() const {
    std::vector<InstrumentItemController*> items;
    for (const auto& [instrument, item] : _itemControllers) {
        if (item) items.push_back(item.Get());
    }
    return items;
}

}  // namespace Delvik::UI::HUD::Scripts
