/*
 * Edits one in-memory player record in place and announces the changes. Each balance method writes
 * the new amount before it raises anything, so a handler that reads the record sees the finished
 * value. New visited blocks and finished tutorials are added without an event. Save passes the
 * whole record to PrefsService, which stores it as JSON text.
 */
#include "Delvik/Systems/Services/PlayerService.h"

#include "Delvik/Systems/Services/PrefsService.h"
#include "Delvik/Systems/Services/StoredRecords.h"
#include "engine/Core/Log.h"

#include <algorithm>
#include <limits>
#include <string>

namespace Delvik::Systems::Services {

using PlayerRecord = Data::Models::PlayerState;

namespace {
std::int32_t SaturatingAdd(std::int32_t balance, std::int64_t change) {
    // Added in 64 bits, where two 32-bit amounts cannot overflow, and clamped before narrowing:
    // 2147483647 plus 1 comes back as 2147483647.
    const std::int64_t sum = static_cast<std::int64_t>(balance) + change;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

bool Holds(const std::vector<std::string>& list, std::string_view id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}
}  // namespace

void PlayerService::Initialize() {
    _playerState = StoredRecords::ReadPlayerState(PrefPlayerState);
    OnStateUpdate.Raise();
}

void PlayerService::SetGold(std::int32_t value) {
    _playerState.gold = value;
    OnStateUpdate.Raise();
}

void PlayerService::AddGold(std::int32_t value) {
    // Adding nothing raises neither event, unlike SetGold and RemoveGold, which raise
    // OnStateUpdate even when the balance stays the same.
    if (value == 0) return;
    _playerState.gold = SaturatingAdd(_playerState.gold, value);
    OnAddGold.Raise(value);
    OnStateUpdate.Raise();
}

void PlayerService::RemoveGold(std::int32_t value) {
    // Widened before the negation, because the lowest 32-bit value has no positive counterpart in
    // 32 bits. OnAddGold is not raised on this path.
    _playerState.gold = SaturatingAdd(_playerState.gold, -static_cast<std::int64_t>(value));
    OnStateUpdate.Raise();
}

void PlayerService::SetDiamonds(std::int32_t value) {
    _playerState.diamonds = value;
    OnStateUpdate.Raise();
}

void PlayerService::AddDiamonds(std::int32_t value) {
    if (value == 0) return;
    _playerState.diamonds = SaturatingAdd(_playerState.diamonds, value);
    OnAddDiamonds.Raise(value);
    OnStateUpdate.Raise();
}

void PlayerService::RemoveDiamonds(std::int32_t value) {
    _playerState.diamonds = SaturatingAdd(_playerState.diamonds, -static_cast<std::int64_t>(value));
    OnStateUpdate.Raise();
}

void PlayerService::AddVisitedBlock(std::string_view blockType) {
    // Keeps the list free of duplicates; the check walks the whole list, so its cost grows with
    // the ids kept.
    if (HasBlockVisited(blockType)) return;
    _playerState.visitedBlocks.emplace_back(blockType);
}

bool PlayerService::HasBlockVisited(std::string_view blockType) const {
    return Holds(_playerState.visitedBlocks, blockType);
}

void PlayerService::CompleteTutorial(std::string_view name) {
    if (HasTutorialComplete(name)) return;
    _playerState.completedTutorials.emplace_back(name);
}

bool PlayerService::HasTutorialComplete(std::string_view name) const {
    return Holds(_playerState.completedTutorials, name);
}

void PlayerService::Save() {
    PrefsService::SetSerializable(PrefPlayerState, _playerState);
}

}  // namespace Delvik::Systems::Services
