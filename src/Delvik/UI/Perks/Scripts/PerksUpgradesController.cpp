/*
 * Connects the instruments' and player's services to the groups it creates. Start's routine waits
 * for the level, takes both services and builds the groups; each enabling starts a second routine
 * that waits for those services, then subscribes to their updates and redraws. A purchase climbs
 * from row to group to UpgradePerk, which raises the perk and then pays. The new level and diamond
 * count come back to the rows through Redraw.
 */
#include "Delvik/UI/Perks/Scripts/PerksUpgradesController.h"

#include "Delvik/Systems/Managers/GameManager.h"
#include "Delvik/Systems/Managers/LevelManager.h"
#include "Delvik/Systems/Services/InstrumentsService.h"
#include "Delvik/Systems/Services/PlayerService.h"
#include "Delvik/UI/Perks/Scripts/ItemAnimator.h"

#include "engine/Core/Log.h"
#include "engine/Core/Scene.h"
#include "engine/Core/Template.h"

#include <stdexcept>

namespace Delvik::UI::Perks::Scripts {

using Systems::Managers::GameManager;
using Systems::Managers::LevelManager;

void PerksUpgradesController::Start() {
    StartRoutine(&PerksUpgradesController::SetUp);
}

Engine::Task<> PerksUpgradesController::SetUp(Engine::Handle<PerksUpgradesController> self) {
    const auto level = co_await LevelManager::WaitForLevel(self->scene(), LevelManager::NotFoundMessageUi);
    auto& screen = *self;
    // Both services are set before BuildGroups, which uses them unchecked. Setting them also lets
    // a waiting Enable go on.
    screen._instrumentsService = level->InstrumentsService();
    screen._playerService = level->PlayerService();
    if (screen.closeButton) {
        screen._onClose = Engine::ScopedSubscription(screen.closeButton->onClick, [self] {
            if (self) self->Hide();
        });
    }
    screen.BuildGroups();
    screen.AnimateGroups();
}

void PerksUpgradesController::OnEnable() {
    StartRoutine(&PerksUpgradesController::Enable);
}

Engine::Task<> PerksUpgradesController::Enable(Engine::Handle<PerksUpgradesController> self) {
    // OnEnable can run before SetUp has the services, hence the wait. It also ends when the screen
    // is gone, since the services could then never appear; the check below leaves in that case.
    auto servicesSet =
        Engine::WaitUntil([self] { return !self || (self->_instrumentsService && self->_playerService); });
    co_await servicesSet;
    if (!self) co_return;
    auto& screen = *self;
    screen._onInstrumentsUpdate =
        Engine::ScopedSubscription(screen._instrumentsService->OnStateUpdate, [self] {
            if (self) self->Redraw();
        });
    screen._onPlayerUpdate = Engine::ScopedSubscription(screen._playerService->OnStateUpdate, [self] {
        if (self) self->Redraw();
    });
    // AnimateShow makes each group's object active, even one that should stay hidden, so Redraw
    // has to come after it to put those away again. Redraw also catches up on changes missed while
    // the screen was disabled and unsubscribed.
    screen.AnimateGroups();
    screen.Redraw();
}

void PerksUpgradesController::OnDisable() {
    _onInstrumentsUpdate.Reset();
    _onPlayerUpdate.Reset();
}

void PerksUpgradesController::OnDestroy() {
    _groupSubscriptions.clear();
    _onClose.Reset();
    _onInstrumentsUpdate.Reset();
    _onPlayerUpdate.Reset();
}

void PerksUpgradesController::Show() {
    if (animator) animator->AnimateShow([] {});
}

// The game resumes and OnHide is raised as soon as the slide starts, not when it ends. Both happen
// without an animator too.
void PerksUpgradesController::Hide() {
    if (animator) animator->AnimateHide();
    if (auto* game = GameManager::Instance.Get()) game->ResumeGame();
    OnHide.Raise();
}

// With hideUnavailable off each group shows, even one without a state; with it on, a missing state
// counts as unavailable.
bool PerksUpgradesController::ShowsGroup(const Systems::Data::Models::InstrumentState* state) const {
    return !hideUnavailable || (state && state->isAvailable);
}

void PerksUpgradesController::BuildGroups() {
    if (!perksGroupPrefab) {
        Engine::Log::Error("The perk screen {} has no group template", name());
        return;
    }
    auto* parent = perksGroupContainer ? perksGroupContainer.Get() : &sceneObject();
    const Engine::Handle<PerksUpgradesController> self(this);
    for (const auto& instrument : _instrumentsService->GetInstruments()) {
        const auto state = _instrumentsService->FindState(instrument);
        auto* object = Engine::Instantiate(*perksGroupPrefab, parent);
        auto* group = object ? object->GetComponent<PerkGroupController>() : nullptr;
        if (!group) {
            Engine::Log::Error("The perk group template {} has no PerkGroupController",
                               perksGroupPrefab->path());
            if (object) Engine::Destroy(*object);
            continue;
        }
        // Stored with its instrument so that Redraw can look up the matching state later.
        _groups.emplace_back(instrument, group);
        _groupSubscriptions.emplace_back(group->OnPerkUpgrade,
                                         [self](const Instrument& i, const Perk& p, int l) {
                                             if (self) self->UpgradePerk(i, p, l);
                                         });
        group->Setup(_playerService->PlayerState(), state.get(), instrument);
        // An unavailable group is built all the same and merely made inactive, so Redraw can
        // reveal it later without creating anything.
        object->SetActive(ShowsGroup(state.get()));
    }
}

void PerksUpgradesController::AnimateGroups() {
    // Hidden groups count too: the stagger is the same whichever groups show.
    int index = 0;
    for (const auto& [instrument, group] : _groups) {
        if (!group) continue;
        if (auto* animator = group->sceneObject().GetComponent<ItemAnimator>()) animator->AnimateShow(index);
        ++index;
    }
}

void PerksUpgradesController::Redraw() {
    if (!_instrumentsService || !_playerService) return;
    for (const auto& [instrument, group] : _groups) {
        if (!group) continue;
        const auto state = _instrumentsService->FindState(instrument);
        group->UpdateState(_playerService->PlayerState(), state.get());
        // Decided again on each redraw: with hideUnavailable on, a group appears once its
        // instrument becomes available.
        group->sceneObject().SetActive(ShowsGroup(state.get()));
    }
}

// Raises first and pays last, so each early return leaves the diamonds untouched.
void PerksUpgradesController::UpgradePerk(const Instrument& instrument, const Perk& perk, int level) {
    if (!_instrumentsService || !_playerService) return;
    // Keeps the price lookup at the end in range: with three levels, 2 is the highest that can be
    // bought and 3 is refused.
    if (level < 0 || level >= static_cast<int>(perk.levels.size())) {
        Engine::Log::Error("Perk {} has no level {} to buy", perk.id, level);
        return;
    }
    // Ownership is asked of the service again, as a row's lock dates from its last draw and this
    // method can also be called directly.
    const auto owner = _instrumentsService->FindState(instrument);
    if (!owner || !owner->isAvailable) {
        Engine::Log::Warning("Perk {} belongs to {}, which is not owned yet: not bought", perk.id,
                             instrument.id);
        return;
    }
    const auto before = _instrumentsService->FindPerkState(instrument, perk);
    // Read before the raise for the comparison below. No state counts as -1, so a perk that gets
    // its first state at level 0 still counts as risen.
    const int from = before ? before->level : -1;
    try {
        _instrumentsService->UpgradePerk(instrument, perk);
    } catch (const std::runtime_error& e) {
        // Nothing was raised, so nothing is paid.
        Engine::Log::Error("{}", e.what());
        return;
    }
    // Paid only for a level actually reached now: a perk already at its top stays where it was.
    const auto after = _instrumentsService->FindPerkState(instrument, perk);
    // From level 1 with 2 asked for, ending at 2 is paid; staying at 1 or landing on 3 is not.
    if (!after || after->level == from || after->level != level) {
        Engine::Log::Error("Perk {} did not rise to level {}: nothing is paid", perk.id, level);
        return;
    }
    // The price belongs to the level reached, the same one the row's button showed: going from 1
    // to 2 costs the upgradeCost of levels[2].
    _playerService->RemoveDiamonds(perk.levels[static_cast<std::size_t>(level)].upgradeCost);
}

// Groups made inactive by ShowsGroup are included; those already destroyed are left out.
std::vector<PerkGroupController*> PerksUpgradesController::Groups() const {
    std::vector<PerkGroupController*> groups;
    for (const auto& [instrument, group] : _groups) {
        if (group) groups.push_back(group.Get());
    }
    return groups;
}

}  // namespace Delvik::UI::Perks::Scripts
