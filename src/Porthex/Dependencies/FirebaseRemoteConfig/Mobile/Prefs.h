#pragma once

namespace Porthex::Dependencies::FirebaseRemoteConfig::Mobile {

// Configuration key names of the remote-configuration back-end; they belong to build-side tooling,
// and nothing at run time reads them.
class Prefs {
public:
    static constexpr const char* KeyEnabled = "FirebaseRemoteConfigEnabled";
};

}  // namespace Porthex::Dependencies::FirebaseRemoteConfig::Mobile
