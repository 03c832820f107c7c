#pragma once
// The player's economy and small progress flags: gold, diamonds, the block types already found and
// the pointer hints already completed. Kept in memory and written to "player_state" only by Save.
#include "Delvik/Systems/Data/Models/PlayerState.h"
#include "Delvik/Systems/Services/AutoSaveService.h"
#include "engine/Core/Event.h"

#include <cstdint>
#include <string_view>

namespace Delvik::Systems::Services {

class PlayerService : public AutoSaveService::IAutoSave {
public:
    static constexpr const char* PrefPlayerState = "player_state";

    // The live record; replaced only by Initialize, changed in place by everything else. A fresh
    // record until Initialize.
    const Data::Models::PlayerState& PlayerState() const { return _playerState; }

    // Raised after every change of gold or diamonds and after loading.
    Engine::Event<> OnStateUpdate;
    // The amount added, raised once the balance holds it.
    Engine::Event<std::int32_t> OnAddGold;
    Engine::Event<std::int32_t> OnAddDiamonds;

    // The stored record, or a fresh one when none is stored. A stored text that cannot be read is
    // logged and the fresh record stands, so a damaged file never keeps the level from starting.
    void Initialize();

    // Balances saturate at the 32-bit limits instead of wrapping.
    void SetGold(std::int32_t value);
    void AddGold(std::int32_t value);
    // No floor and no sufficiency test: the screens offer only what the balance covers.
    void RemoveGold(std::int32_t value);
    void SetDiamonds(std::int32_t value);
    void AddDiamonds(std::int32_t value);
    void RemoveDiamonds(std::int32_t value);

    // Ids are compared exactly, letter case included; each is kept once, in the order first given.
    void AddVisitedBlock(std::string_view blockType);
    bool HasBlockVisited(std::string_view blockType) const;
    void CompleteTutorial(std::string_view name);
    bool HasTutorialComplete(std::string_view name) const;

    // Writes the record under "player_state", without a flush.
    void Save() override;

private:
    Data::Models::PlayerState _playerState;
};

}  // namespace Delvik::Systems::Services
