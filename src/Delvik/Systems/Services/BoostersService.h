#pragma once
// The boosters chests can offer, and which of them are active now. An activation lasts a span of
// wall-clock time (UTC milliseconds, Engine::Time::NowUtcMs), so a paused game does not hold it back;
// activations live in memory only.
#include "Delvik/Systems/Data/Models/Booster.h"
#include "engine/Core/Event.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace Delvik::Systems::Services {

class BoostersService {
public:
    // Raised after each activation.
    Engine::Event<const Data::Models::Booster&> OnBoosterActivated;

    // The definitions; activations of earlier definitions are forgotten.
    void Initialize();
    // The definitions in file order, the same list every time. A booster is known by its place in
    // this list: the operations below take elements of it.
    const std::vector<Data::Models::Booster>& GetBoosters() const;
    // Active for `time` milliseconds from now, replacing an earlier activation's span. A booster that
    // is not an element of GetBoosters is logged and ignored.
    void ActivateBooster(const Data::Models::Booster& booster, std::int64_t time);
    // Drops every activation that has ended, then the boosters still active, in data order.
    std::vector<std::shared_ptr<const Data::Models::Booster>> GetActiveBoosters();
    bool HasBoosterActive(const Data::Models::Booster& booster) const;
    // Milliseconds left; 0 for a booster that was never activated or has ended.
    std::int64_t GetRemainingTime(const Data::Models::Booster& booster) const;

private:
    std::optional<std::size_t> IndexOf(const Data::Models::Booster& booster) const;

    std::shared_ptr<Data::Models::BoostersData> _boostersData =
        std::make_shared<Data::Models::BoostersData>();
    // End time by place in the definitions, so that the active list comes out in data order.
    std::map<std::size_t, std::int64_t> _endTimes;
};

}  // namespace Delvik::Systems::Services
