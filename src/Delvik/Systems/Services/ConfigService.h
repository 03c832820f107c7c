#pragma once
// Remotely configured values, read only once remote configuration is ready.
#include "Delvik/Systems/Constants/ConfigKeys.h"
#include "Porthex/Modules/RemoteConfig/Runtime/XRemoteConfig.h"
#include "engine/Core/Log.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

namespace Delvik::Systems::Services {

class ConfigService {
public:
    static bool IsInitialized() {
        return Porthex::Modules::RemoteConfig::Runtime::XRemoteConfig::IsInitialized();
    }

    // The sane range, in seconds, of each remote timer: a remote value outside it is clamped with a
    // warning, so no value can make a loop spin or a wait outlast the session.
    static std::optional<std::pair<std::int32_t, std::int32_t>> Bounds(std::string_view key) {
        using Constants::ConfigKeys;
        if (key == ConfigKeys::AutoSaveInterval) return std::pair{5, 600};
        if (key == ConfigKeys::AdsInterstitialInterval) return std::pair{1, 3600};
        if (key == ConfigKeys::AdsInterstitialDelay) return std::pair{1, 3600};
        if (key == ConfigKeys::BoostDuration) return std::pair{1, 86'400};
        if (key == ConfigKeys::BoostBannerDuration) return std::pair{1, 3600};
        if (key == ConfigKeys::AppReviewTime) return std::pair{1, 86'400};
        return std::nullopt;
    }

    // The remote value, or `defaultValue` when there is none, it does not convert or remote
    // configuration is not ready (a fetch that never answered: the level started without it). Every
    // remote integer the game reads is a timer in seconds, so zero or less also answers the default: a
    // zero interval would spin a loop every frame.
    template <typename T>
    static T Get(std::string_view key, T defaultValue) {
        if (!IsInitialized()) return defaultValue;
        const T value = Porthex::Modules::RemoteConfig::Runtime::XRemoteConfig::Get<T>(key, defaultValue);
        if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
            if (value <= 0) return defaultValue;
            if (const auto bounds = Bounds(key)) {
                const auto clamped = std::clamp<std::int64_t>(value, bounds->first, bounds->second);
                if (clamped != value) {
                    Engine::Log::Warning("Remote value {0} = {1} is outside {2} .. {3}; it reads as {4}", key,
                                         value, bounds->first, bounds->second, clamped);
                    return static_cast<T>(clamped);
                }
            }
        }
        return value;
    }
};

}  // namespace Delvik::Systems::Services
