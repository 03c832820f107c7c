/*
 * Offers boosters from clicked chests and activates them once an advertisement has paid.
 * OnBlockClicked picks a booster and opens the dialog; its action button runs CollectBooster,
 * while cancelling the chest's dialog runs CreateBoosterTimer, which parks the offer in the
 * banner. A tap on the banner comes back through OnBannerCollect to the same dialog. Between these
 * steps a booster travels as an index into the service's list, and BoosterAt turns it into a
 * pointer again at each step.
 */
#include "Delvik/Systems/Interaction/BoostsInteractor.h"

#include "Delvik/Systems/Constants/ConfigDefaults.h"
#include "Delvik/Systems/Constants/ConfigKeys.h"
#include "Delvik/Systems/Constants/Events.h"
#include "Delvik/Systems/Data/Loaders/BoostersLoader.h"
#include "Delvik/Systems/Interaction/MapInteractionService.h"
#include "Delvik/Systems/Managers/DialogManager.h"
#include "Delvik/Systems/Services/AnalyticsService.h"
#include "Delvik/Systems/Services/BoostersService.h"
#include "Delvik/Systems/Services/ConfigService.h"
#include "Delvik/Systems/Services/InstrumentsService.h"
#include "Delvik/Systems/Utils/RandomUtils.h"
#include "engine/Core/Log.h"
#include "engine/Core/Scene.h"
#include "engine/Localization/Localization.h"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

namespace Delvik::Systems::Interaction {

using Constants::ConfigDefaults;
using Constants::ConfigKeys;
using Constants::Events;
using Engine::Localization;
using Services::ConfigService;

// Both parts are padded to two digits: 65 gives "01:05" and 3725 gives "62:05".
std::string BoostsInteractor::FormatDuration(int seconds) {
    return fmt::format("{:02}:{:02}", seconds / 60, seconds % 60);
}

void BoostsInteractor::Start() {
    StartRoutine(&BoostsInteractor::Initialize);
}

// The handler and the banner subscription are both set up after the wait, so neither a click nor a
// tap reaches this component before the level's services exist. The banner callback holds a handle
// and tests it, because the component may be gone when the tap comes.
Engine::Task<> BoostsInteractor::Initialize(Engine::Handle<BoostsInteractor> self) {
    self->_levelManager = &ILevelManager::Find(self->scene());
    const bool ready = co_await ILevelManager::WaitInitialized(self->_levelManager);
    if (!ready || !self) co_return;
    self->_levelManager->InteractionService()->RegisterHandler(Priority, *self);
    self->_registered = true;
    if (self->boosterTimer) {
        self->_collectSubscription = Engine::ScopedSubscription(self->boosterTimer->OnCollect,
                                                                [self](const Data::Models::Booster& booster) {
                                                                    if (self) self->OnBannerCollect(booster);
                                                                });
    }
}

void BoostsInteractor::OnDestroy() {
    _collectSubscription.Reset();
    if (_registered && _levelManager) _levelManager->InteractionService()->UnregisterHandler(*this);
}

// Answers null when the level is gone or the index is past the end of the list. The pointer aims
// into the service's own list, so don't keep it across a wait.
const Data::Models::Booster* BoostsInteractor::BoosterAt(std::size_t index) const {
    if (!_levelManager) return nullptr;
    const auto& boosters = _levelManager->BoostersService()->GetBoosters();
    return index < boosters.size() ? &boosters[index] : nullptr;
}

// Other block types are left to the rest of the chain. For a chest it gathers the instruments
// marked available, keeps the boosters that belong to one of them and draws one of those.
bool BoostsInteractor::OnBlockClicked(const Data::Models::BlockTypeTable::Entry& blockType,
                                      const Data::Models::BlockState&, int depth, int x, int y) {
    if (!blockType || blockType->id != ItemChest || !_levelManager) return false;

    const auto& instruments = _levelManager->InstrumentsService();
    std::vector<std::string> owned;
    for (const auto& instrument : instruments->GetInstruments()) {
        const auto state = instruments->FindState(instrument);
        if (state && state->isAvailable) owned.push_back(state->instrumentId);
    }
    const auto& boosters = _levelManager->BoostersService()->GetBoosters();
    // Holds places in the service's list, not boosters: with "tnt" owned and boosters for
    // "pickaxe", "tnt" and "tnt", the candidates are 1 and 2.
    std::vector<std::size_t> candidates;
    for (std::size_t i = 0; i < boosters.size(); ++i) {
        if (std::find(owned.begin(), owned.end(), boosters[i].instrumentId) != owned.end())
            candidates.push_back(i);
    }
    const auto booster = Utils::RandomUtils::Random(candidates);
    // Tests whether anything was drawn, so index 0 is still a valid offer.
    if (!booster) {
        // The chest stays for a later click, once an instrument with a booster is owned.
        Engine::Log::Info("Chest at {0},{1},{2} has no booster to offer yet", depth, x, y);
        return false;
    }

    // Set before the dialog opens, because its cancel callback reads the flag to decide whether to
    // park the offer.
    _startTimerOnClose = true;
    ShowBoosterDialog(*booster, true);
    // DestroyBlock calls no handlers, so the chest goes without paying the rewards that a block
    // killed by damage would.
    _levelManager->InteractionService()->DestroyBlock(depth, x, y);
    return true;
}

// Serves both the chest and the banner; `fromChest` decides whether cancelling may park the offer.
// Without a booster or a dialog manager it returns before the analytics event is sent.
void BoostsInteractor::ShowBoosterDialog(std::size_t index, bool fromChest) {
    const auto* booster = BoosterAt(index);
    auto* dialogs = Managers::DialogManager::Instance.Get();
    if (!booster || !dialogs) return;

    const auto timeText =
        FormatDuration(ConfigService::Get<int>(ConfigKeys::BoostDuration, ConfigDefaults::BoostDuration));
    const auto placeholder = Localization::Get("key_booster_body_placeholder");
    std::string body;
    // The placeholder is localized text that can't be checked at compile time, and a malformed one
    // throws. The dialog then shows the raw text, so the offer is not lost to a bad translation.
    try {
        body = fmt::format(fmt::runtime(placeholder), booster->multiplier, Localization::Get(booster->label),
                           timeText);
    } catch (const fmt::format_error& error) {
        Engine::Log::Error("key_booster_body_placeholder \"{0}\" does not format: {1}", placeholder,
                           error.what());
        body = placeholder;
    }

    auto dialog = dialogs->CreateDialog();
    if (dialog) {
        Engine::Handle<BoostsInteractor> self(this);
        dialog->SetTitle(Localization::Get("key_booster_title"))
            .SetBody(body)
            .SetIcon(Data::Loaders::BoostersLoader::GetIcon(booster->icon))
            // Only the chest's own dialog parks its offer: the flag alone would let a banner's dialog
            // park again after a later chest's offer was taken, and the offer reach a third dialog.
            .SetOnCanceled([self, index, fromChest] {
                if (self && fromChest && self->_startTimerOnClose) self->CreateBoosterTimer(index);
            })
            .SetAction(Localization::Get("key_action_take_free"), boostActionIcon,
                       [self, index, dialog] {
                           if (self) self->StartRoutine(&BoostsInteractor::CollectBooster, index);
                           if (dialog) dialog->Close();
                       })
            .Show();
    }
    Services::AnalyticsService::SendEvent(Events::ChestOpen, {{Events::ChestOpenArgType, booster->id}});
}

Engine::Task<> BoostsInteractor::CollectBooster(Engine::Handle<BoostsInteractor> self, std::size_t index) {
    const auto* booster = self->BoosterAt(index);
    if (!booster) co_return;
    // Calling an empty std::function would throw, so a scene that sets no advertisement ends the
    // offer here with a log entry.
    if (!self->showRewarded) {
        Engine::Log::Error("No rewarded advertisement for the {0} booster: the offer is lost", booster->id);
        co_return;
    }
    // Copied because the booster pointer may no longer be valid after the wait, while the refusal
    // log still needs the id.
    const std::string id = booster->id;
    const bool granted = co_await self->showRewarded(id);
    if (!granted) {
        Engine::Log::Info("The advertisement paid no reward: the {0} booster offer is gone", id);
        co_return;
    }
    if (!self) co_return;
    // Looked up again: the list is the service's, and the wait may have been long.
    booster = self->BoosterAt(index);
    if (!booster) co_return;
    const auto seconds = ConfigService::Get<int>(ConfigKeys::BoostDuration, ConfigDefaults::BoostDuration);
    // The cast comes before the multiplication so that the product is 64-bit: 600 seconds become
    // 600000, and an int product would overflow above 2147483 seconds.
    self->_levelManager->BoostersService()->ActivateBooster(*booster,
                                                            static_cast<std::int64_t>(seconds) * 1000);
}

// Clears the flag before anything can fail, so one chest offer is parked at most once. A later
// parked offer replaces the index kept here.
void BoostsInteractor::CreateBoosterTimer(std::size_t index) {
    _startTimerOnClose = false;
    const auto* booster = BoosterAt(index);
    if (!booster || !boosterTimer) return;
    _parkedBooster = index;
    const auto seconds =
        ConfigService::Get<int>(ConfigKeys::BoostBannerDuration, ConfigDefaults::BoostBannerDuration);
    boosterTimer->Show(*booster, static_cast<std::int64_t>(seconds) * 1000);
}

// The parked index is tried first and trusted only if its id still matches, since the list may
// have changed. Otherwise the first booster with that id is offered, and an unknown id opens
// nothing.
void BoostsInteractor::OnBannerCollect(const Data::Models::Booster& booster) {
    // The banner hands back a copy: find the service's own booster again.
    if (const auto* parked = _parkedBooster ? BoosterAt(*_parkedBooster) : nullptr;
        parked && parked->id == booster.id) {
        ShowBoosterDialog(*_parkedBooster, false);
        return;
    }
    if (!_levelManager) return;
    const auto& boosters = _levelManager->BoostersService()->GetBoosters();
    for (std::size_t i = 0; i < boosters.size(); ++i) {
        if (boosters[i].id == booster.id) {
            ShowBoosterDialog(i, false);
            return;
        }
    }
}

}  // namespace Delvik::Systems::Interaction
