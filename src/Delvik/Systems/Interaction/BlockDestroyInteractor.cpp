/*
 * Joins the level's block chain once the level has started, then answers the block deaths that
 * reach it with currency, a sound and, for a type new to the player, a dialog. Start launches the
 * wait, Initialize registers the component, and OnDestroy takes it out again. OnBlockDestroyed
 * reaches the player and the boosters through the level handle that Initialize fills.
 */
#include "Delvik/Systems/Interaction/BlockDestroyInteractor.h"

#include "Delvik/Systems/Data/Loaders/BlocksLoader.h"
#include "Delvik/Systems/Interaction/InteractionUtils.h"
#include "Delvik/Systems/Interaction/MapInteractionService.h"
#include "Delvik/Systems/Managers/AudioManager.h"
#include "Delvik/Systems/Managers/DialogManager.h"
#include "Delvik/Systems/Services/PlayerService.h"
#include "engine/Core/Scene.h"
#include "engine/Localization/Localization.h"

namespace Delvik::Systems::Interaction {

using Engine::Localization;

void BlockDestroyInteractor::Start() {
    StartRoutine(&BlockDestroyInteractor::Initialize);
}

Engine::Task<> BlockDestroyInteractor::Initialize(Engine::Handle<BlockDestroyInteractor> self) {
    self->_levelManager = &ILevelManager::Find(self->scene());
    const bool ready = co_await ILevelManager::WaitInitialized(self->_levelManager);
    // The component may have been destroyed during the wait, so `self` is tested again before
    // anything is read through it.
    if (!ready || !self) co_return;
    self->_levelManager->InteractionService()->RegisterHandler(Priority, *self);
    self->_registered = true;
}

void BlockDestroyInteractor::OnDestroy() {
    // `_registered` stays false when the component goes before the level was ready, so the
    // interaction service is not asked for too early.
    if (_registered && _levelManager) _levelManager->InteractionService()->UnregisterHandler(*this);
}

bool BlockDestroyInteractor::OnBlockDestroyed(const Data::Models::BlockTypeTable::Entry& blockType, int, int,
                                              int) {
    if (!blockType || !_levelManager) return false;
    const auto& player = _levelManager->PlayerService();

    // The booster scales the gold alone, and the fraction is dropped: a reward of 5 with a
    // multiplier of 1.5 gives 7.5 and pays 7.
    std::int32_t gold = blockType->goldReward;
    if (const auto booster = FindActiveBooster(*_levelManager->BoostersService(), BoosterGold)) {
        gold = TruncateToInt(static_cast<double>(booster->multiplier) * blockType->goldReward);
    }
    const std::int32_t diamonds = blockType->diamondReward;

    if (!blockType->isItem && !player->HasBlockVisited(blockType->id)) {
        // Marked before the dialog opens, so the type counts as seen even when no dialog can be
        // made.
        player->AddVisitedBlock(blockType->id);
        ShowDialog(Data::Loaders::BlocksLoader::GetIcon(blockType->textureName),
                   Localization::Get(blockType->nameTerm));
    }
    player->AddGold(gold);
    player->AddDiamonds(diamonds);
    if (auto* audio = Managers::AudioManager::Instance.Get()) {
        audio->PlaySfx(diamonds > 0 ? Managers::SfxKey::UiCollectDiamonds : Managers::SfxKey::UiCollectGold,
                       1.0f);
    }
    // True would end the chain and keep the death from the handlers after this one.
    return false;
}

void BlockDestroyInteractor::ShowDialog(std::shared_ptr<Engine::Sprite> icon, std::string_view body) {
    auto* dialogs = Managers::DialogManager::Instance.Get();
    if (!dialogs) return;
    auto dialog = dialogs->CreateDialog();
    if (!dialog) return;
    dialog->SetTitle(Localization::Get("key_dialog_new_resource"))
        .SetBody(body)
        .SetIcon(std::move(icon))
        .SetAction(Localization::Get("key_action_continue"), nullptr,
                   [dialog] {
                       if (dialog) dialog->Close();
                   })
        .Show();
}

}  // namespace Delvik::Systems::Interaction
