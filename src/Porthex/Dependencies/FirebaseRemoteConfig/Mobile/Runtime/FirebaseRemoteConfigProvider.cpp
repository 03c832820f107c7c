#include "Porthex/Dependencies/FirebaseRemoteConfig/Mobile/Runtime/FirebaseRemoteConfigProvider.h"

#include "Porthex/Core/Runtime/StaticState.h"

#include "Porthex/Dependencies/Firebase/Mobile/Runtime/FirebaseInit.h"
#include "Porthex/Utils/Extensions.h"

#include "sdk/Firebase/RemoteConfig.h"

#include <cmath>
#include <limits>

namespace Porthex::Dependencies::FirebaseRemoteConfig::Mobile::Runtime {

namespace RC = Sdk::Firebase::RemoteConfig;

Engine::Task<> FirebaseRemoteConfigProvider::Init() {
    // Named before the await: GCC 12 mishandles a callable temporary passed into a co_await expression.
    auto firebaseReady =
        Utils::Extensions::WaitUntil([] { return Firebase::Mobile::Runtime::FirebaseInit::IsInitialized(); });
    co_await firebaseReady;
    remoteConfig = &RC::FirebaseRemoteConfig::DefaultInstance();
    RC::ConfigSettings settings;
    settings.MinimumFetchIntervalInMilliseconds = MinimumFetchIntervalMs;
    settings.FetchTimeoutInMilliseconds = FetchTimeoutMs;
    co_await remoteConfig->SetConfigSettingsAsync(settings);
}

Engine::Task<> FirebaseRemoteConfigProvider::SetDefaults(std::map<std::string, std::string> defaults) {
    if (!remoteConfig) throw std::logic_error("Remote config is not started");
    co_await remoteConfig->SetDefaultsAsync(std::move(defaults));
}

Engine::Task<> FirebaseRemoteConfigProvider::Fetch() {
    if (!remoteConfig) throw std::logic_error("Remote config is not started");
    // Whether anything new was activated does not matter here.
    co_await remoteConfig->FetchAndActivateAsync();
}

namespace {
// The view of a known key's value; nothing for an unknown key or a view that cannot be formed.
template <typename F>
auto Read(const RC::FirebaseRemoteConfig* remoteConfig, std::string_view key, F view)
    -> std::optional<decltype(view(std::declval<const RC::ConfigValue&>()))> {
    if (!remoteConfig || !remoteConfig->Keys().contains(std::string(key))) return std::nullopt;
    try {
        return view(remoteConfig->GetValue(key));
    } catch (const RC::FormatException&) {
        return std::nullopt;
    }
}
}  // namespace

std::optional<std::string> FirebaseRemoteConfigProvider::GetText(std::string_view key) {
    return Read(remoteConfig, key, [](const RC::ConfigValue& v) { return v.StringValue(); });
}

std::optional<std::int32_t> FirebaseRemoteConfigProvider::GetInt32(std::string_view key) {
    const auto wide = GetInt64(key);
    // Outside 32 bits the value is not what the sender meant: the caller's default, not its low bits.
    if (!wide || *wide < std::numeric_limits<std::int32_t>::min() ||
        *wide > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(*wide);
}

std::optional<std::int64_t> FirebaseRemoteConfigProvider::GetInt64(std::string_view key) {
    return Read(remoteConfig, key, [](const RC::ConfigValue& v) { return v.LongValue(); });
}

std::optional<float> FirebaseRemoteConfigProvider::GetFloat(std::string_view key) {
    const auto wide = GetDouble(key);
    // Past the float range the value would turn infinite: the caller's default, as for integers.
    if (!wide || (std::isfinite(*wide) && std::abs(*wide) > std::numeric_limits<float>::max()))
        return std::nullopt;
    return static_cast<float>(*wide);
}

std::optional<double> FirebaseRemoteConfigProvider::GetDouble(std::string_view key) {
    return Read(remoteConfig, key, [](const RC::ConfigValue& v) { return v.DoubleValue(); });
}

std::optional<bool> FirebaseRemoteConfigProvider::GetBool(std::string_view key) {
    return Read(remoteConfig, key, [](const RC::ConfigValue& v) { return v.BooleanValue(); });
}

}  // namespace Porthex::Dependencies::FirebaseRemoteConfig::Mobile::Runtime

PORTHEX_RESET_FOR_TESTS(FirebaseRemoteConfigSdk) {
    Sdk::Firebase::RemoteConfig::FirebaseRemoteConfig::ResetForTests();
}
