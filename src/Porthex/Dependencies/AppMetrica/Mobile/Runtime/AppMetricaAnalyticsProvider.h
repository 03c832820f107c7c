#pragma once
#include "Porthex/Modules/Analytics/IAnalyticsProvider.h"

#include "engine/Core/Event.h"

#include <vector>

namespace Porthex::Dependencies::AppMetrica::Mobile::Runtime {

class AppMetricaAnalyticsProvider final : public Modules::Analytics::IAnalyticsProvider {
public:
    static constexpr const char* PrefKeyFirstLaunch = "app_metrica_first_launch";

    // Activates the service at once; the answer is already complete.
    Engine::Task<> Init() override;
    void Send(std::string_view eventName) override;
    void Send(std::string_view eventName, const Modules::Analytics::AnalyticsArgs& args) override;
    void SendAdRevenue(const Modules::Ads::AdRevenue& revenue) override;
    void SetUserProperty(std::string_view name, std::string_view value) override;

    // Reads the flag straight from the engine's preferences (default 1), writes 0 and has the I/O worker
    // flush it: only the first start of a data folder answers true.
    static bool IsFirstLaunch();

private:
    std::vector<Engine::ScopedSubscription> _revenueSubscriptions;
};

}  // namespace Porthex::Dependencies::AppMetrica::Mobile::Runtime
