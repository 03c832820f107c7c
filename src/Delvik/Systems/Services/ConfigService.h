#pragma once
// Remotely configured values, read only once remote configuration is ready.
#include "Porthex/Modules/RemoteConfig/Runtime/XRemoteConfig.h"

#include <string_view>
#include <type_traits>

namespace Delvik::Systems::Services {

class ConfigService {
public:
    static bool IsInitialized() {
        return Porthex::Modules::RemoteConfig::Runtime::XRemoteConfig::IsInitialized();
    }

    // The remote value, or `defaultValue` when there is none or it does not convert. Every remote
    // integer the game reads is a timer in seconds, so zero or less also answers the default: a zero
    // interval would spin a loop every frame.
    template <typename T>
    static T Get(std::string_view key, T defaultValue) {
        const T value = Porthex::Modules::RemoteConfig::Runtime::XRemoteConfig::Get<T>(key, defaultValue);
        if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
            if (value <= 0) return defaultValue;
        }
        return value;
    }
};

}  // namespace Delvik::Systems::Services
