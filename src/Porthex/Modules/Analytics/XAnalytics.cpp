#include "Porthex/Modules/Analytics/XAnalytics.h"

#include "Porthex/Core/Runtime/StaticState.h"

#include "engine/Core/Log.h"

#include <exception>

namespace Porthex::Modules::Analytics {
namespace {

// Bumped by ResetForTests so that a start-up flow left waiting by an earlier run stops.
int& Generation() {
    static int generation = 0;
    return generation;
}

// One back-end failing must not cost the other back-end (or the rest of a queue) its events.
template <typename F>
void Deliver(IAnalyticsProvider& provider, std::string_view what, F&& call) {
    try {
        call(provider);
    } catch (const std::exception& e) {
        Engine::Log::Error("Analytics provider failed on {0}: {1}", what, e.what());
    } catch (...) {
        Engine::Log::Error("Analytics provider failed on {0}", what);
    }
}

}  // namespace

void XAnalytics::Send(std::string_view eventName) {
    PendingEvent event{std::string(eventName), {}, false};
    if (_isInitialized)
        SendImmediately(event);
    else
        PendingEvents.push_back(std::move(event));
}

void XAnalytics::Send(std::string_view eventName, const AnalyticsArgs& args) {
    PendingEvent event{std::string(eventName), args, true};
    if (_isInitialized)
        SendImmediately(event);
    else
        PendingEvents.push_back(std::move(event));
}

void XAnalytics::SetUserProperty(std::string_view name, std::string_view value) {
    PendingUserProperty property{std::string(name), std::string(value)};
    if (_isInitialized)
        SetUserPropertyImmediately(property);
    else
        PendingUserProperties.push_back(std::move(property));
}

void XAnalytics::SendImmediately(const PendingEvent& event) {
    // A copy: a provider may send from within the call and the list must not move under us.
    const auto providers = AnalyticsProviders;
    for (const auto& provider : providers) {
        Deliver(*provider, event.EventName, [&](IAnalyticsProvider& p) {
            if (event.HasArgs)
                p.Send(event.EventName, event.Args);
            else
                p.Send(event.EventName);
        });
    }
}

void XAnalytics::SetUserPropertyImmediately(const PendingUserProperty& property) {
    const auto providers = AnalyticsProviders;
    for (const auto& provider : providers) {
        Deliver(*provider, property.Name,
                [&](IAnalyticsProvider& p) { p.SetUserProperty(property.Name, property.Value); });
    }
}

Engine::Task<> XAnalytics::InitWith(std::vector<std::shared_ptr<IAnalyticsProvider>> providers) {
    const int generation = Generation();
    for (auto& provider : providers) AnalyticsProviders.push_back(std::move(provider));
    const auto started = AnalyticsProviders;
    for (const auto& provider : started) {
        co_await provider->Init();
        if (generation != Generation()) co_return;
    }
    // Readiness and the flush run without a break, so nothing new can slip in between.
    _isInitialized = true;
    while (!PendingEvents.empty()) {
        PendingEvent event = std::move(PendingEvents.front());
        PendingEvents.pop_front();
        SendImmediately(event);
    }
    while (!PendingUserProperties.empty()) {
        PendingUserProperty property = std::move(PendingUserProperties.front());
        PendingUserProperties.pop_front();
        SetUserPropertyImmediately(property);
    }
}

void XAnalytics::ResetForTests() {
    ++Generation();
    AnalyticsProviders.clear();
    PendingEvents.clear();
    PendingUserProperties.clear();
    _isInitialized = false;
}

}  // namespace Porthex::Modules::Analytics

PORTHEX_RESET_FOR_TESTS(XAnalytics) {
    Porthex::Modules::Analytics::XAnalytics::ResetForTests();
}
