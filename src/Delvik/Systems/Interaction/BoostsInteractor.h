#pragma once
// Turns a clicked chest into a booster offer: a booster of an instrument the player owns, picked at
// random, offered in a dialog while the chest is removed. Taking it shows a rewarded advertisement and
// a granted reward activates the booster; dismissing the chest's dialog parks the offer in the booster
// banner, whose tap opens the dialog once more.
#include "Delvik/Systems/Data/Models/Booster.h"
#include "Delvik/Systems/Interaction/IBlockInteractionHandler.h"
#include "Delvik/Systems/Interaction/ILevelManager.h"
#include "Delvik/UI/HUD/Scripts/BoosterTimerController.h"
#include "engine/Core/Component.h"
#include "engine/Core/Event.h"
#include "engine/Core/Handle.h"
#include "engine/Core/Task.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Engine {
class Sprite;
}

namespace Delvik::Systems::Interaction {

class BoostsInteractor : public Engine::Component, public IBlockInteractionHandler {
public:
    static constexpr const char* ItemChest = "chest";
    static constexpr int Priority = 98;

    // Scene-set: the icon of the dialog's action button, the heads-up booster banner, and the rewarded
    // advertisement for an offer of this type, answering whether the reward was granted.
    std::shared_ptr<Engine::Sprite> boostActionIcon;
    Engine::Handle<UI::HUD::Scripts::BoosterTimerController> boosterTimer;
    std::function<Engine::Task<bool>(std::string type)> showRewarded;

    bool OnBlockClicked(const Data::Models::BlockTypeTable::Entry& blockType,
                        const Data::Models::BlockState& blockState, int depth, int x, int y) override;
    bool OnBlockDestroyed(const Data::Models::BlockTypeTable::Entry&, int, int, int) override {
        return false;
    }

    bool StartTimerOnClose() const { return _startTimerOnClose; }

    // "{0:00}:{1:00}": whole minutes (not capped at 59) and the remaining seconds.
    static std::string FormatDuration(int seconds);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    static Engine::Task<> Initialize(Engine::Handle<BoostsInteractor> self);
    // Boosters are known by their place in the service's list: its activation goes by identity.
    void ShowBoosterDialog(std::size_t booster, bool fromChest);
    static Engine::Task<> CollectBooster(Engine::Handle<BoostsInteractor> self, std::size_t booster);
    void CreateBoosterTimer(std::size_t booster);
    void OnBannerCollect(const Data::Models::Booster& booster);
    const Data::Models::Booster* BoosterAt(std::size_t index) const;

    Engine::Handle<ILevelManager> _levelManager;
    bool _startTimerOnClose = false;
    bool _registered = false;
    std::optional<std::size_t> _parkedBooster;
    Engine::ScopedSubscription _collectSubscription;
};

}  // namespace Delvik::Systems::Interaction
