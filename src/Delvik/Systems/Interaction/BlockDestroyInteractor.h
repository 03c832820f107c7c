#pragma once
// Pays every destroyed block's gold (raised by an active "gold" booster) and diamonds, opens the
// new-resource dialog the first time a non-item block type is destroyed, and plays a collect sound.
#include "Delvik/Systems/Interaction/IBlockInteractionHandler.h"
#include "Delvik/Systems/Interaction/ILevelManager.h"
#include "engine/Core/Component.h"
#include "engine/Core/Handle.h"

#include <memory>
#include <string_view>

namespace Engine {
class Sprite;
}

namespace Delvik::Systems::Interaction {

class BlockDestroyInteractor : public Engine::Component, public IBlockInteractionHandler {
public:
    static constexpr const char* BoosterGold = "gold";
    static constexpr int Priority = 98;

    bool OnBlockClicked(const Data::Models::BlockTypeTable::Entry&, const Data::Models::BlockState&, int, int,
                        int) override {
        return false;
    }
    bool OnBlockDestroyed(const Data::Models::BlockTypeTable::Entry& blockType, int depth, int x,
                          int y) override;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    static Engine::Task<> Initialize(Engine::Handle<BlockDestroyInteractor> self);
    void ShowDialog(std::shared_ptr<Engine::Sprite> icon, std::string_view body);

    Engine::Handle<ILevelManager> _levelManager;
    bool _registered = false;
};

}  // namespace Delvik::Systems::Interaction
