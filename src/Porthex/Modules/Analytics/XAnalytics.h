#pragma once
// Analytics facade: fans every call out to its providers in list order (AppMetrica, then Firebase).
// Calls made before every provider has started wait in two queues and are delivered, oldest first,
// the moment start-up ends. A provider that throws is logged; the others still get the call.
// Main thread only.
#include "Porthex/Modules/Analytics/IAnalyticsProvider.h"

#include "engine/Core/Task.h"

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Porthex::Modules::Analytics {

class XAnalytics {
public:
    struct PendingEvent {
        std::string EventName;
        AnalyticsArgs Args;
        bool HasArgs = false;
    };
    struct PendingUserProperty {
        std::string Name;
        std::string Value;
    };

    static bool IsInitialized() { return _isInitialized; }

    static void Send(std::string_view eventName);
    static void Send(std::string_view eventName, const AnalyticsArgs& args);
    static void SetUserProperty(std::string_view name, std::string_view value);

    // The start-up flow over the given providers, each started after the one before it (tests run it
    // with fakes).
    static Engine::Task<> InitWith(std::vector<std::shared_ptr<IAnalyticsProvider>> providers);

    // Tests only: drops the providers (and their revenue subscriptions), the queues and readiness, as
    // in a fresh process.
    static void ResetForTests();

private:
    friend struct XAnalyticsHook;
    // The start-up hook's body: InitWith the AppMetrica and the Firebase providers, forgotten. Defined
    // where the providers are chosen (Porthex/Dependencies/Providers.cpp).
    static void Init();
    static void SendImmediately(const PendingEvent& event);
    static void SetUserPropertyImmediately(const PendingUserProperty& property);

    static inline std::vector<std::shared_ptr<IAnalyticsProvider>> AnalyticsProviders;
    static inline std::deque<PendingEvent> PendingEvents;
    static inline std::deque<PendingUserProperty> PendingUserProperties;
    static inline bool _isInitialized = false;
};

}  // namespace Porthex::Modules::Analytics
