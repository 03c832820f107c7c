#pragma once
// Remote configuration over Firebase Remote Config. Starts once the Firebase check has run; every read
// asks the SDK (known keys, then the value's typed view). A view that cannot be formed, or a 64-bit
// value that does not fit a 32-bit read, answers nothing, and the caller gets its default.
#include "Porthex/Modules/RemoteConfig/Runtime/IRemoteConfigProvider.h"

namespace Sdk::Firebase::RemoteConfig {
class FirebaseRemoteConfig;
}

namespace Porthex::Dependencies::FirebaseRemoteConfig::Mobile::Runtime {

class FirebaseRemoteConfigProvider final : public Modules::RemoteConfig::Runtime::IRemoteConfigProvider {
public:
    static constexpr std::uint64_t MinimumFetchIntervalMs = 1000;
    static constexpr std::uint64_t FetchTimeoutMs = 0;  // the SDK's own

    Engine::Task<> Init() override;
    Engine::Task<> Fetch() override;
    Engine::Task<> SetDefaults(std::map<std::string, std::string> defaults) override;

protected:
    std::optional<std::string> GetText(std::string_view key) override;
    std::optional<std::int32_t> GetInt32(std::string_view key) override;
    std::optional<std::int64_t> GetInt64(std::string_view key) override;
    std::optional<float> GetFloat(std::string_view key) override;
    std::optional<double> GetDouble(std::string_view key) override;
    std::optional<bool> GetBool(std::string_view key) override;

private:
    // The SDK's default instance (it lives for the process); none until Init has taken it.
    Sdk::Firebase::RemoteConfig::FirebaseRemoteConfig* remoteConfig = nullptr;
};

}  // namespace Porthex::Dependencies::FirebaseRemoteConfig::Mobile::Runtime
