/*
 * Turns each accepted call into an ordered JSON object and hands it to Device::CallLog, which adds
 * the time and writes the line. One process-wide flag, set by Activate, gates the Report methods:
 * each asks RequireActivation first and writes nothing while the flag is off. Activate itself is
 * not gated, so calling it again simply records another line.
 */
#include "sdk/AppMetrica/AppMetrica.h"

#include "engine/Core/Json.h"
#include "engine/Core/Log.h"
#include "sdk/Device/CallLog.h"

namespace Sdk::AppMetrica {
namespace {

// Handed out by reference so that Activate and ResetForTests assign to the same function-local
// static that the checks read.
bool& Activated() {
    static bool activated = false;
    return activated;
}

void Append(Engine::OrderedJson line) {
    Device::CallLog::Append(AppMetrica::LogFileName, "AppMetrica", std::move(line));
}

bool RequireActivation(std::string_view what) {
    if (Activated()) return true;
    Engine::Log::Warning("AppMetrica: {0} before activation was dropped", what);
    return false;
}

}  // namespace

const char* ToString(AdType type) {
    switch (type) {
        case AdType::Banner:
            return "BANNER";
        case AdType::Interstitial:
            return "INTERSTITIAL";
        case AdType::Mrec:
            return "MREC";
        case AdType::Native:
            return "NATIVE";
        case AdType::Rewarded:
            return "REWARDED";
        case AdType::Other:
            return "OTHER";
    }
    // Reached only by a value outside the enumerators, such as a cast 9, which then reads as
    // OTHER.
    return "OTHER";
}

std::filesystem::path AppMetrica::LogFile() {
    return Device::CallLog::File(LogFileName);
}

void AppMetrica::Activate(const AppMetricaConfig& config) {
    Activated() = true;
    // Only whether a key was given is recorded, not the key.
    Engine::OrderedJson line{{"call", "activate"}, {"api_key_set", !config.ApiKey.empty()}};
    // Optional fields are left out when unset, so a reader can tell "not given" from an explicit
    // false.
    if (config.FirstActivationAsUpdate) line["first_activation_as_update"] = *config.FirstActivationAsUpdate;
    Append(std::move(line));
}

bool AppMetrica::IsActivated() {
    return Activated();
}

void AppMetrica::ReportEvent(std::string_view name) {
    if (!RequireActivation("an event")) return;
    Append({{"call", "report_event"}, {"name", name}});
}

void AppMetrica::ReportEvent(std::string_view name, std::string_view json) {
    if (!RequireActivation("an event")) return;
    // With exceptions off, malformed or empty text comes back as a discarded value. Text such as
    // [1,2] parses but is an array, so it is dropped too.
    auto parameters = Engine::OrderedJson::parse(json, nullptr, false);
    if (parameters.is_discarded() || !parameters.is_object()) {
        // The service drops an event whose parameters are not one JSON object.
        Engine::Log::Warning("AppMetrica: event {0} has parameters that are not a JSON object; dropped",
                             name);
        return;
    }
    Append({{"call", "report_event"}, {"name", name}, {"parameters", std::move(parameters)}});
}

void AppMetrica::ReportAdRevenue(const AdRevenue& revenue) {
    if (!RequireActivation("an ad revenue")) return;
    Engine::OrderedJson line{
        {"call", "report_ad_revenue"}, {"revenue", revenue.Revenue}, {"currency", revenue.Currency}};
    if (revenue.AdNetwork) line["ad_network"] = *revenue.AdNetwork;
    if (revenue.Type) line["ad_type"] = ToString(*revenue.Type);
    if (revenue.AdUnitName) line["ad_unit_name"] = *revenue.AdUnitName;
    Append(std::move(line));
}

void AppMetrica::ReportUserProfile(const UserProfile& profile) {
    if (!RequireActivation("a user profile")) return;
    Engine::OrderedJson attributes = Engine::OrderedJson::object();
    // Assignment by key means the last update of a name wins: Level=1 followed by Level=2 is
    // written as a single Level of 2.
    for (const auto& a : profile.Attributes()) attributes[a.Name] = a.Value;
    Append({{"call", "report_user_profile"}, {"attributes", std::move(attributes)}});
}

void AppMetrica::ResetForTests() {
    Activated() = false;
}

}  // namespace Sdk::AppMetrica
