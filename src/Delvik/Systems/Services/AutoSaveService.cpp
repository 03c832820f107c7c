/*
 * Saves a list of weakly held participants, both from a timed loop and on demand. Initialize
 * starts the loop, which shares the participant list with the service, so a later registration
 * joins its next pass. Timed passes end in PrefsService::Save, while SaveNow and Destroy end in
 * SaveAndWait.
 */
#include "Delvik/Systems/Services/AutoSaveService.h"

#include "Delvik/Systems/Constants/ConfigDefaults.h"
#include "Delvik/Systems/Constants/ConfigKeys.h"
#include "Delvik/Systems/Services/ConfigService.h"
#include "Delvik/Systems/Services/PrefsService.h"

namespace Delvik::Systems::Services {

using Constants::ConfigDefaults;
using Constants::ConfigKeys;

AutoSaveService::AutoSaveService() : _services(std::make_shared<ParticipantList>()) {}

// Stops the loop without saving; the final save is made by Destroy, which has to be called before
// this.
AutoSaveService::~AutoSaveService() {
    if (_saveStateTcs) _saveStateTcs->Cancel();
}

void AutoSaveService::Initialize() {
    const int delay = ConfigService::Get(ConfigKeys::AutoSaveInterval, ConfigDefaults::AutoSaveInterval);
    // A repeated call cancels the earlier loop first, so that two loops don't save side by side.
    if (_saveStateTcs) _saveStateTcs->Cancel();
    _saveStateTcs.emplace();
    StartAutoSave(_services, delay, _saveStateTcs->Token()).Forget();
}

void AutoSaveService::RegisterService(std::weak_ptr<IAutoSave> autoSaveService) {
    _services->push_back(std::move(autoSaveService));
}

void AutoSaveService::Destroy() {
    // After the reset a second Destroy has no loop to cancel, but it still saves again.
    if (_saveStateTcs) {
        _saveStateTcs->Cancel();
        _saveStateTcs.reset();
    }
    SaveNow();
}

void AutoSaveService::SaveNow() {
    try {
        SaveAll(*_services);
    } catch (...) {
        // What was saved before the failure still goes to disk.
        PrefsService::SaveAndWait();
        throw;
    }
    PrefsService::SaveAndWait();
}

Engine::Task<> AutoSaveService::StartAutoSave(std::shared_ptr<const ParticipantList> services, int delay,
                                              Engine::CancellationToken token) {
    while (!token.IsCancellationRequested()) {
        co_await Engine::Delay(delay, token);
        // A participant's failure ends the loop; the task logs it as unhandled.
        SaveAll(*services);
        PrefsService::Save();
    }
}

std::vector<std::shared_ptr<AutoSaveService::IAutoSave>> AutoSaveService::Participants() const {
    std::vector<std::shared_ptr<IAutoSave>> alive;
    for (const auto& participant : *_services) {
        if (auto service = participant.lock()) alive.push_back(std::move(service));
    }
    return alive;
}

void AutoSaveService::SaveAll(const ParticipantList& services) {
    for (const auto& participant : services) {
        // The locked pointer keeps the participant alive until its Save returns. An expired entry
        // keeps its place in the list.
        if (auto service = participant.lock()) service->Save();
    }
}

}  // namespace Delvik::Systems::Services
