#pragma once
// One remote key and its packaged default, as text.
#include "engine/Core/Json.h"

#include <string>

namespace Porthex::Modules::RemoteConfig::Runtime {

struct RemoteConfigFlag {
    std::string Name;
    std::string DefaultValue;
};
ENGINE_JSON_RECORD(RemoteConfigFlag, Name, DefaultValue)

}  // namespace Porthex::Modules::RemoteConfig::Runtime
