/*
 * Turns the packaged JSON text into a flag list, and that list into a lookup by name. A missing
 * asset and an unreadable one both come back as nullopt, so a caller needs one fallback for both.
 */
#include "Porthex/Modules/RemoteConfig/Runtime/DefaultRemoteConfig.h"

#include "engine/Core/Log.h"
#include "engine/Core/Resources.h"

namespace Porthex::Modules::RemoteConfig::Runtime {

std::map<std::string, std::string> DefaultRemoteConfig::GetFlags() const {
    std::map<std::string, std::string> map;
    for (const auto& flag : flags) map[flag.Name] = flag.DefaultValue;
    return map;
}

std::optional<DefaultRemoteConfig> DefaultRemoteConfig::Load(std::string_view resourcePath) {
    const auto text = Engine::Resources::LoadText(resourcePath);
    if (!text) return std::nullopt;
    // Only the JSON library's exceptions become nullopt; anything else thrown while reading leaves
    // Load.
    try {
        return Engine::FromJsonText<DefaultRemoteConfig>(*text);
    } catch (const nlohmann::json::exception& e) {
        Engine::Log::Error("Remote config defaults {0} could not be read: {1}", resourcePath, e.what());
        return std::nullopt;
    }
}

}  // namespace Porthex::Modules::RemoteConfig::Runtime
