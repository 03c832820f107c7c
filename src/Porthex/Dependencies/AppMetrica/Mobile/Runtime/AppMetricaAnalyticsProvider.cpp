/*
 * Forwards game events, ad revenue and user properties to the AppMetrica SDK. Init activates the
 * SDK first and then, if the configuration asks for it, subscribes to the banner, interstitial and
 * rewarded revenue events, so that paid impressions reach SendAdRevenue without a direct call.
 * Event names are checked for a log warning, which does not stop the send.
 */
#include "Porthex/Dependencies/AppMetrica/Mobile/Runtime/AppMetricaAnalyticsProvider.h"

#include "Porthex/Core/Runtime/Configs/PorthexConfig.h"
#include "Porthex/Core/Runtime/StaticState.h"
#include "Porthex/Modules/Ads/XAds.h"

#include "engine/Core/Json.h"
#include "engine/Core/Log.h"
#include "engine/Core/Prefs.h"
#include "sdk/AppMetrica/AppMetrica.h"

#include <algorithm>
#include <cctype>

namespace Porthex::Dependencies::AppMetrica::Mobile::Runtime {
namespace {

using Core::Runtime::Configs::PorthexConfig;
using Modules::Ads::XAds;
namespace Sdk = ::Sdk::AppMetrica;

// Logged so the loss shows in our log; the service itself decides and drops it.
void CheckName(std::string_view eventName) {
    if (eventName.empty()) Engine::Log::Warning("AppMetrica rejects an event with an empty name");
}

// Takes its argument by value because it is lowered in place. The match is on the whole word:
// "INTER" gives Interstitial, while "mrec" gives Other.
Sdk::AdType ToAdType(std::string format) {
    std::transform(format.begin(), format.end(), format.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (format == "banner") return Sdk::AdType::Banner;
    if (format == "inter") return Sdk::AdType::Interstitial;
    if (format == "rewarded") return Sdk::AdType::Rewarded;
    return Sdk::AdType::Other;
}

}  // namespace

// The read has to come before the write. A missing key reads as 1 and answers true; a second call,
// even in the same run, reads the stored 0 and answers false.
bool AppMetricaAnalyticsProvider::IsFirstLaunch() {
    const bool first = Engine::Prefs::GetInt(PrefKeyFirstLaunch, 1) == 1;
    Engine::Prefs::SetInt(PrefKeyFirstLaunch, 0);
    // Flushed by the I/O worker: written on the main thread, the file's fsync held the start-up for
    // as long as the disk took (a quarter of a second and more on a busy one).
    Engine::Prefs::SaveInBackground();
    return first;
}

Engine::Task<> AppMetricaAnalyticsProvider::Init() {
    Sdk::AppMetricaConfig config(PorthexConfig::GetConfigValue<std::string>("AppMetricaApiKey", ""));
    // The flag is the inverse of a first launch: false on the first start, true on later ones. The
    // call also uses up the stored flag, so its answer must be taken once, before activation.
    config.FirstActivationAsUpdate = !IsFirstLaunch();
    Sdk::AppMetrica::Activate(config);
    if (PorthexConfig::GetConfigValue<bool>("AppMetricaSendAdRevenue", false)) {
        auto report = [this](const Modules::Ads::AdRevenue& revenue) { SendAdRevenue(revenue); };
        _revenueSubscriptions.emplace_back(XAds::Banner::OnAdRevenue, report);
        _revenueSubscriptions.emplace_back(XAds::Interstitial::OnAdRevenue, report);
        _revenueSubscriptions.emplace_back(XAds::Rewarded::OnAdRevenue, report);
    }
    co_return;
}

void AppMetricaAnalyticsProvider::Send(std::string_view eventName) {
    CheckName(eventName);
    Sdk::AppMetrica::ReportEvent(eventName);
}

void AppMetricaAnalyticsProvider::Send(std::string_view eventName,
                                       const Modules::Analytics::AnalyticsArgs& args) {
    // Tested before the name check, because the overload called here checks the name itself and an
    // empty name would otherwise be warned about twice.
    if (args.empty()) return Send(eventName);
    CheckName(eventName);
    Engine::OrderedJson json = Engine::OrderedJson::object();
    for (const auto& [key, value] : args) {
        // The visitor assigns the value in its own type, so a number stays a number in the JSON:
        // level 3 becomes {"level":3}, not {"level":"3"}.
        std::visit([&json, &name = key](const auto& v) { json[name] = v; }, value);
    }
    Sdk::AppMetrica::ReportEvent(eventName, json.dump());
}

void AppMetricaAnalyticsProvider::SendAdRevenue(const Modules::Ads::AdRevenue& revenue) {
    // Written as a negation so that NaN is dropped too, along with zero and negative amounts.
    if (!(revenue.Revenue > 0.0)) return;
    Sdk::AdRevenue report(revenue.Revenue, revenue.Currency);
    report.AdNetwork = revenue.Network;
    report.Type = ToAdType(revenue.Format);
    report.AdUnitName = revenue.UnitId;
    Sdk::AppMetrica::ReportAdRevenue(report);
}

void AppMetricaAnalyticsProvider::SetUserProperty(std::string_view name, std::string_view value) {
    Sdk::UserProfile profile;
    profile.Apply({std::string(name), std::string(value)});
    Sdk::AppMetrica::ReportUserProfile(profile);
}

}  // namespace Porthex::Dependencies::AppMetrica::Mobile::Runtime

// The stand-in remembers its activation for the process.
PORTHEX_RESET_FOR_TESTS(AppMetricaSdk) {
    Sdk::AppMetrica::AppMetrica::ResetForTests();
}
