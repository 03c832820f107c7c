#pragma once
// The game's analytics events; the package queues what is sent before its back-ends are ready.
#include "Porthex/Modules/Analytics/XAnalytics.h"

#include <string>

namespace Delvik::Systems::Services {

class AnalyticsService {
public:
    using Args = Porthex::Modules::Analytics::XAnalytics::Args;

    static void SendEvent(const std::string& name) { Porthex::Modules::Analytics::XAnalytics::Send(name); }
    static void SendEvent(const std::string& name, Args args) {
        Porthex::Modules::Analytics::XAnalytics::Send(name, std::move(args));
    }
};

}  // namespace Delvik::Systems::Services
