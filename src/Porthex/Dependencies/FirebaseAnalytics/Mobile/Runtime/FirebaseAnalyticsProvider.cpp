/*
 * Sends game events, ad revenue and user properties to Firebase Analytics. Init waits for the
 * shared Firebase start-up check and then, if configured, subscribes to the three ad revenue
 * events, which end in SendAdRevenue. Names given by callers pass through Check, which logs the
 * reason from RejectionReason; the call to the SDK follows in either case.
 */
#include "Porthex/Dependencies/FirebaseAnalytics/Mobile/Runtime/FirebaseAnalyticsProvider.h"

#include "Porthex/Core/Runtime/Configs/PorthexConfig.h"
#include "Porthex/Dependencies/Firebase/Mobile/Runtime/FirebaseInit.h"
#include "Porthex/Modules/Ads/XAds.h"
#include "Porthex/Utils/Extensions.h"

#include "engine/Core/Log.h"
#include "sdk/Firebase/Analytics.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace Porthex::Dependencies::FirebaseAnalytics::Mobile::Runtime {
namespace {

using Core::Runtime::Configs::PorthexConfig;
using Firebase::Mobile::Runtime::FirebaseInit;
using Modules::Ads::XAds;
using Sdk::Firebase::Parameter;

// Names the service keeps for its own events.
constexpr std::array<std::string_view, 33> ReservedEvents{"ad_activeview",
                                                          "ad_click",
                                                          "ad_exposure",
                                                          "ad_query",
                                                          "ad_reward",
                                                          "adunit_exposure",
                                                          "app_background",
                                                          "app_clear_data",
                                                          "app_exception",
                                                          "app_remove",
                                                          "app_store_refund",
                                                          "app_store_subscription_cancel",
                                                          "app_store_subscription_convert",
                                                          "app_store_subscription_renew",
                                                          "app_uninstall",
                                                          "app_update",
                                                          "app_upgrade",
                                                          "dynamic_link_app_open",
                                                          "dynamic_link_app_update",
                                                          "dynamic_link_first_open",
                                                          "error",
                                                          "first_open",
                                                          "first_visit",
                                                          "in_app_purchase",
                                                          "notification_dismiss",
                                                          "notification_foreground",
                                                          "notification_open",
                                                          "notification_receive",
                                                          "os_update",
                                                          "screen_view",
                                                          "session_start",
                                                          "session_start_with_rollout",
                                                          "user_engagement"};

// Warns and returns nothing, so callers cannot branch on the outcome. The enum value indexes the
// label table, so both must keep the same order: Parameter is 1 and picks "parameter".
void Check(FirebaseAnalyticsProvider::NameKind kind, std::string_view name) {
    static constexpr std::array<const char*, 3> kinds{"event", "parameter", "user property"};
    if (auto reason = FirebaseAnalyticsProvider::RejectionReason(kind, name))
        Engine::Log::Warning("Firebase Analytics rejects the {0} name \"{1}\": {2}",
                             kinds[static_cast<int>(kind)], name, *reason);
}

}  // namespace

// The tests run in order and the first failure is the one reported. A name that breaks several
// rules, such as "1-up", yields just "does not start with a letter".
std::optional<std::string> FirebaseAnalyticsProvider::RejectionReason(NameKind kind, std::string_view name) {
    // The limit is inclusive. A 24-character user property passes and one of 25 is refused, though
    // the same 25 characters are fine for an event or a parameter.
    const std::size_t longest = kind == NameKind::UserProperty ? 24 : 40;
    // Must stay ahead of the first-letter test, since front() on an empty view is undefined.
    if (name.empty()) return "empty";
    if (name.size() > longest) return "longer than " + std::to_string(longest) + " characters";
    if (!std::isalpha(static_cast<unsigned char>(name.front()))) return "does not start with a letter";
    // The lambda takes unsigned char because isalnum is undefined for negative char values.
    // "level_2" passes; "level-2" fails on the hyphen.
    if (!std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; }))
        return "holds characters other than letters, digits and underscores";
    // Applies to all three kinds and is case-sensitive. The underscore is part of the prefix, so
    // "ga_level" is refused while "game_start" passes.
    for (std::string_view prefix : {"firebase_", "google_", "ga_"}) {
        if (name.starts_with(prefix)) return "starts with the reserved prefix " + std::string(prefix);
    }
    // The reserved list concerns events alone: "error" is refused as an event name but accepted as
    // a parameter or user property.
    if (kind == NameKind::Event &&
        std::find(ReservedEvents.begin(), ReservedEvents.end(), name) != ReservedEvents.end())
        return "reserved";
    return std::nullopt;
}

Engine::Task<> FirebaseAnalyticsProvider::Init() {
    // Named before the await: GCC 12 mishandles a callable temporary passed into a co_await expression.
    auto firebaseReady = Utils::Extensions::WaitUntil([] { return FirebaseInit::IsInitialized(); });
    // Suspends until FirebaseInit sets its flag, which it also does after a failed check. The
    // provider must stay alive across this wait, because the code below uses its members.
    co_await firebaseReady;
    if (PorthexConfig::GetConfigValue<bool>("FirebaseAnalyticsSendAdRevenue", false)) {
        // The handler captures this, so the subscriptions are kept in a member and share the
        // provider's lifetime. Running Init twice would add a second set and report the same
        // impression twice.
        auto report = [this](const Modules::Ads::AdRevenue& revenue) { SendAdRevenue(revenue); };
        _revenueSubscriptions.emplace_back(XAds::Banner::OnAdRevenue, report);
        _revenueSubscriptions.emplace_back(XAds::Interstitial::OnAdRevenue, report);
        _revenueSubscriptions.emplace_back(XAds::Rewarded::OnAdRevenue, report);
    }
}

void FirebaseAnalyticsProvider::Send(std::string_view eventName) {
    Check(NameKind::Event, eventName);
    Sdk::Firebase::Analytics::LogEvent(eventName);
}

void FirebaseAnalyticsProvider::Send(std::string_view eventName,
                                     const Modules::Analytics::AnalyticsArgs& args) {
    Check(NameKind::Event, eventName);
    std::vector<Parameter> parameters;
    parameters.reserve(args.size());
    for (const auto& [key, value] : args) {
        // Keys are checked one by one, so an event with two bad keys logs two warnings and still
        // carries both parameters.
        Check(NameKind::Parameter, key);
        // Text goes through unchanged and an integer is sent as its decimal text, so 15 arrives as
        // "15". std::get throws if the value holds neither type, so a new alternative in
        // AnalyticsArgs needs its own branch here.
        if (const auto* text = std::get_if<std::string>(&value))
            parameters.emplace_back(key, *text);
        else
            parameters.emplace_back(key, std::to_string(std::get<std::int64_t>(value)));
    }
    Sdk::Firebase::Analytics::LogEvent(eventName, parameters);
}

void FirebaseAnalyticsProvider::SendAdRevenue(const Modules::Ads::AdRevenue& revenue) {
    // The negated comparison also stops NaN, which a plain test for zero or less would let
    // through.
    if (!(revenue.Revenue > 0.0)) return;
    // The parameter names are fixed here and skip Check. The amount is passed as a number, unlike
    // the integers in Send, which become text.
    const std::vector<Parameter> parameters{{"ad_platform", "AppLovin"},      {"ad_source", revenue.Network},
                                            {"ad_unit_name", revenue.UnitId}, {"ad_format", revenue.Format},
                                            {"value", revenue.Revenue},       {"currency", revenue.Currency}};
    // One impression is logged under two event names with the same amount. Adding up both in a
    // report counts it twice: 0.01 would show as 0.02.
    Sdk::Firebase::Analytics::LogEvent("ad_impression", parameters);
    Sdk::Firebase::Analytics::LogEvent("uac_revenue", parameters);
}

void FirebaseAnalyticsProvider::SetUserProperty(std::string_view name, std::string_view value) {
    // UserProperty selects the shorter 24-character limit. The value itself is not checked.
    Check(NameKind::UserProperty, name);
    Sdk::Firebase::Analytics::SetUserProperty(name, value);
}

}  // namespace Porthex::Dependencies::FirebaseAnalytics::Mobile::Runtime
