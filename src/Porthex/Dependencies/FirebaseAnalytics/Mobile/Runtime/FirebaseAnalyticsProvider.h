#pragma once
#include "Porthex/Modules/Analytics/IAnalyticsProvider.h"

#include "engine/Core/Event.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Porthex::Dependencies::FirebaseAnalytics::Mobile::Runtime {

class FirebaseAnalyticsProvider final : public Modules::Analytics::IAnalyticsProvider {
public:
    // Completes once the Firebase start-up check has finished, whatever it found.
    Engine::Task<> Init() override;
    void Send(std::string_view eventName) override;
    void Send(std::string_view eventName, const Modules::Analytics::AnalyticsArgs& args) override;
    // "ad_impression" then "uac_revenue", with the same six parameters.
    void SendAdRevenue(const Modules::Ads::AdRevenue& revenue) override;
    void SetUserProperty(std::string_view name, std::string_view value) override;

    enum class NameKind { Event, Parameter, UserProperty };
    // Why Firebase Analytics would reject `name`, or nothing when it would take it.
    static std::optional<std::string> RejectionReason(NameKind kind, std::string_view name);

private:
    std::vector<Engine::ScopedSubscription> _revenueSubscriptions;
};

}  // namespace Porthex::Dependencies::FirebaseAnalytics::Mobile::Runtime
