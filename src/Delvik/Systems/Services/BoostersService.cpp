/*
 * Keeps boosters active by storing an end time for each activated position in the loaded list and
 * comparing it with the wall clock when asked. Nothing ticks in between: an ended entry stays in
 * the map until GetActiveBoosters sweeps it out, and the const queries treat it as over meanwhile.
 * Calls that take a booster first turn it into a position through IndexOf, which compares
 * addresses, so a copy of a listed booster is not recognised.
 */
#include "Delvik/Systems/Services/BoostersService.h"

#include "Delvik/Systems/Data/Loaders/BoostersLoader.h"
#include "engine/Core/Log.h"
#include "engine/Core/Time.h"

#include <algorithm>
#include <limits>

namespace Delvik::Systems::Services {

using Data::Models::Booster;

namespace {
// A span from a remote value may be anything: the end saturates rather than wrapping into the past.
std::int64_t EndTime(std::int64_t now, std::int64_t span) {
    // The tests subtract because adding first could already overflow, which is undefined for
    // signed integers. With now = 1000 and span = Max, Max - span is 0, so the answer is Max.
    constexpr auto Max = std::numeric_limits<std::int64_t>::max();
    constexpr auto Min = std::numeric_limits<std::int64_t>::min();
    if (span > 0 && now > Max - span) return Max;
    if (span < 0 && now < Min - span) return Min;
    return now + span;
}
}  // namespace

void BoostersService::Initialize() {
    _boostersData =
        std::make_shared<Data::Models::BoostersData>(Data::Loaders::BoostersLoader::LoadBoosters());
    // The keys are positions in the old list; kept, they could name other boosters or lie past the
    // new list's end.
    _endTimes.clear();
}

const std::vector<Booster>& BoostersService::GetBoosters() const {
    return _boostersData->boosters;
}

void BoostersService::ActivateBooster(const Booster& booster, std::int64_t time) {
    const auto index = IndexOf(booster);
    if (!index) {
        Engine::Log::Error("ActivateBooster: booster {0} is not one of the loaded boosters", booster.id);
        return;
    }
    // A span of zero or less stores an end that is not after now: the event is still raised, but
    // the queries answer inactive.
    _endTimes[*index] = EndTime(Engine::Time::NowUtcMs(), time);
    Engine::Log::Info("Booster {0} active for {1} ms", booster.id, time);
    OnBoosterActivated.Raise(_boostersData->boosters[*index]);
}

std::vector<std::shared_ptr<const Booster>> BoostersService::GetActiveBoosters() {
    const auto now = Engine::Time::NowUtcMs();
    std::erase_if(_endTimes, [now](const auto& entry) { return entry.second <= now; });
    std::vector<std::shared_ptr<const Booster>> active;
    active.reserve(_endTimes.size());
    // Each pointer shares ownership of the whole definitions object, so a caller's result outlives
    // a later Initialize.
    for (const auto& [index, end] : _endTimes)
        active.emplace_back(_boostersData, &_boostersData->boosters[index]);
    return active;
}

bool BoostersService::HasBoosterActive(const Booster& booster) const {
    const auto index = IndexOf(booster);
    if (!index) return false;
    const auto it = _endTimes.find(*index);
    return it != _endTimes.end() && Engine::Time::NowUtcMs() < it->second;
}

std::int64_t BoostersService::GetRemainingTime(const Booster& booster) const {
    const auto index = IndexOf(booster);
    if (!index) return 0;
    const auto it = _endTimes.find(*index);
    if (it == _endTimes.end()) return 0;
    const auto now = Engine::Time::NowUtcMs();
    if (it->second <= now) return 0;
    // With a negative clock the subtraction could overflow: now = -5 and an end of Max would need
    // Max + 5, so Max is answered.
    if (now < 0 && it->second > std::numeric_limits<std::int64_t>::max() + now) {
        return std::numeric_limits<std::int64_t>::max();
    }
    return it->second - now;
}

std::optional<std::size_t> BoostersService::IndexOf(const Booster& booster) const {
    const auto& boosters = _boostersData->boosters;
    const Booster* address = &booster;
    // Identity, not equality: two boosters of the data may be alike.
    for (std::size_t i = 0; i < boosters.size(); ++i) {
        if (&boosters[i] == address) return i;
    }
    return std::nullopt;
}

}  // namespace Delvik::Systems::Services
