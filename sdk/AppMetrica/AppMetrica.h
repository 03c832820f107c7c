#pragma once
// Desktop stand-in for the AppMetrica client library: activation, events, advertising revenue and
// user profile attributes. Each call appends one JSON line to <data folder>/analytics/appmetrica.jsonl
// so that a person can read what the game sent. The API key is never written anywhere.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Sdk::AppMetrica {

struct AppMetricaConfig {
    explicit AppMetricaConfig(std::string key) : ApiKey(std::move(key)) {}
    std::string ApiKey;
    // Unset keeps the service's default.
    std::optional<bool> FirstActivationAsUpdate;
};

// Numbered as the service numbers them.
enum class AdType { Banner = 0, Interstitial = 1, Mrec = 2, Native = 3, Rewarded = 4, Other = 5 };

const char* ToString(AdType type);

struct AdRevenue {
    AdRevenue(double amount, std::string currencyCode) : Revenue(amount), Currency(std::move(currencyCode)) {}
    double Revenue;
    std::string Currency;
    std::optional<std::string> AdNetwork;
    std::optional<AdType> Type;
    std::optional<std::string> AdUnitName;
};

// One custom string attribute update.
struct StringAttribute {
    std::string Name;
    std::string Value;
};

class UserProfile {
public:
    UserProfile& Apply(StringAttribute attribute) {
        _attributes.push_back(std::move(attribute));
        return *this;
    }
    const std::vector<StringAttribute>& Attributes() const { return _attributes; }

private:
    std::vector<StringAttribute> _attributes;
};

class AppMetrica {
public:
    static void Activate(const AppMetricaConfig& config);
    static bool IsActivated();
    static void ReportEvent(std::string_view name);
    // `json` is one JSON object as text.
    static void ReportEvent(std::string_view name, std::string_view json);
    static void ReportAdRevenue(const AdRevenue& revenue);
    static void ReportUserProfile(const UserProfile& profile);

    // Where the lines go: <Engine::Prefs::Folder()>/analytics/appmetrica.jsonl.
    static constexpr const char* LogFileName = "analytics/appmetrica.jsonl";
    static std::filesystem::path LogFile();
    // Forgets the activation (tests; a fresh process).
    static void ResetForTests();
};

}  // namespace Sdk::AppMetrica
