/*
 * The contract a back end fulfils for XAnalytics: one awaited start, then events, user properties
 * and ad revenue.
 */
#pragma once
#include "Porthex/Modules/Ads/AdRevenue.h"

#include "engine/Core/Task.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace Porthex::Modules::Analytics {

// Event parameters: string keys in the caller's order, text or integer values.
using AnalyticsValue = std::variant<std::string, std::int64_t>;
using AnalyticsArgs = std::vector<std::pair<std::string, AnalyticsValue>>;

class IAnalyticsProvider {
public:
    virtual ~IAnalyticsProvider() = default;
    // XAnalytics awaits this on one provider after another and delivers nothing until the last has
    // finished, so a task that never completes leaves all events queued.
    virtual Engine::Task<> Init() = 0;
    virtual void Send(std::string_view eventName) = 0;
    virtual void Send(std::string_view eventName, const AnalyticsArgs& args) = 0;
    virtual void SendAdRevenue(const Ads::AdRevenue& revenue) = 0;
    virtual void SetUserProperty(std::string_view name, std::string_view value) = 0;
};

}  // namespace Porthex::Modules::Analytics
