#pragma once
// Device services: the device language, vibration, the full-screen switch and whether the device is
// mobile. The calls need only a provider, not readiness; without one they answer no language, false,
// and do nothing.
#include "Porthex/Modules/Platform/IPlatformProvider.h"

#include <memory>
#include <optional>

namespace Porthex::Modules::Platform {

class XPlatform {
public:
    static bool IsInitialized() { return _isInitialized; }

    static std::optional<std::string> GetLanguage();
    static bool IsVibrationSupport();
    static void Vibrate(std::int64_t durationMs);
    static bool IsMobile();
    static void RequestFullscreen();

    // Tests only: back to process start.
    static void ResetForTests();

private:
    friend struct XPlatformHook;
    static void Init();
    static void Init(std::unique_ptr<IPlatformProvider> provider);
    static Engine::Task<> InitFlow(std::unique_ptr<IPlatformProvider> provider);

    static inline std::unique_ptr<IPlatformProvider> _platformProvider;
    static inline bool _isInitialized = false;
    // The start-up flows' lifetime: a reset for tests ends what an earlier start left waiting.
    static inline Engine::CancellationSource _flows;
};

}  // namespace Porthex::Modules::Platform
