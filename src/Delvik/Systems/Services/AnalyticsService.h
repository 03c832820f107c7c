#pragma once
// The game's analytics events (names and keys in Constants/Events.h); the package queues what is sent
// before its back-ends are ready.
#include "Porthex/Modules/Analytics/XAnalytics.h"

#include <string_view>

namespace Delvik::Systems::Services {

class AnalyticsService {
public:
    // Keys in the caller's order; text values, or integers where an event carries a number.
    using Args = Porthex::Modules::Analytics::AnalyticsArgs;

    static void SendEvent(std::string_view name) { Porthex::Modules::Analytics::XAnalytics::Send(name); }
    static void SendEvent(std::string_view name, const Args& args) {
        Porthex::Modules::Analytics::XAnalytics::Send(name, args);
    }
};

}  // namespace Delvik::Systems::Services
