#pragma once
// Remotely configured values over the remote-configuration provider. Start-up loads the packaged
// defaults, starts the provider once the Firebase check has run, hands the defaults over, fetches and
// activates once, and then reports ready, also when that fetch fails (logged; the packaged defaults
// stand), so that the game starts without a network. Reads never fail: a missing key or a value that
// does not form the type answers the caller's default. Read only after IsInitialized.
#include "Porthex/Modules/RemoteConfig/Runtime/DefaultRemoteConfig.h"
#include "Porthex/Modules/RemoteConfig/Runtime/IRemoteConfigProvider.h"

#include "Porthex/Core/Runtime/Configs/PorthexConfig.h"

#include "engine/Core/Json.h"
#include "engine/Core/Task.h"

#include <memory>
#include <string>
#include <string_view>

namespace Porthex::Modules::RemoteConfig::Runtime {

class XRemoteConfig {
public:
    static constexpr const char* DefaultConfigAsset = "Porthex/RemoteConfigDefaults";

    static bool IsInitialized() { return _isInitialized; }

    // The provider's value; without a provider, the packaged default converted to T.
    template <typename T>
    static T Get(std::string_view key, T defaultValue = T{}) {
        if (_configProvider) return _configProvider->Get<T>(key, std::move(defaultValue));
        return GetPackaged<T>(key, std::move(defaultValue));
    }
    static std::string Get(std::string_view key, const char* defaultValue) {
        return Get<std::string>(key, std::string(defaultValue));
    }

    // One fetch-and-activate through the provider; completes at once without one.
    static Engine::Task<> Fetch();

    // Tests only: back to process start.
    static void ResetForTests();

private:
    friend struct XRemoteConfigHook;
    static void Init();
    static void Init(std::unique_ptr<IRemoteConfigProvider> provider);
    static Engine::Task<> InitFlow(std::unique_ptr<IRemoteConfigProvider> provider);
    static void LoadDefaults();
    static Engine::Task<> SetDefaults();
    static void StartupFailed(std::exception_ptr error);
    static void WarnPackaged(std::string_view key, std::string_view text);

    template <typename T>
    static T GetPackaged(std::string_view key, T defaultValue) {
        const auto flags = _defaultConfigs.GetFlags();
        const auto it = flags.find(std::string(key));
        if (it == flags.end()) return defaultValue;
        if constexpr (Core::Runtime::Configs::detail::ConfigValue<T>) {
            T value{};
            if (Core::Runtime::Configs::detail::TryConvert(Engine::Json(it->second), value)) return value;
            WarnPackaged(key, it->second);
        }
        return defaultValue;
    }

    static inline std::unique_ptr<IRemoteConfigProvider> _configProvider;
    static inline DefaultRemoteConfig _defaultConfigs;
    static inline bool _isInitialized = false;
    // The start-up flows' lifetime: a reset for tests ends what an earlier start left waiting.
    static inline Engine::CancellationSource _flows;
};

}  // namespace Porthex::Modules::RemoteConfig::Runtime
