#pragma once
// The packaged defaults asset: {"flags": [{"Name": "...", "DefaultValue": "..."}, ...]}.
#include "Porthex/Modules/RemoteConfig/Runtime/RemoteConfigFlag.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Porthex::Modules::RemoteConfig::Runtime {

class DefaultRemoteConfig {
public:
    std::vector<RemoteConfigFlag> flags;

    // A new map on every call, walking the flags in order, so a later flag of the same name wins.
    std::map<std::string, std::string> GetFlags() const;

    // The asset at `resourcePath`; nothing when it is missing. An asset that does not parse is logged
    // and reads as no asset.
    static std::optional<DefaultRemoteConfig> Load(std::string_view resourcePath);
};
ENGINE_JSON_RECORD(DefaultRemoteConfig, flags)

}  // namespace Porthex::Modules::RemoteConfig::Runtime
