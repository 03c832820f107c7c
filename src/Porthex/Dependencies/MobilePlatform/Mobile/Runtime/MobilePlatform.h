#pragma once
// Device services on Android, through the Java interop layer: the vibrator service (through the
// vibrator manager from API level 31), one-shot effects from API level 26. Vibration is a courtesy: with
// no vibrator (none fitted, or the start-up could not reach it) it does nothing, and a Java failure is
// logged rather than passed to the tap that asked for it.
#include "Porthex/Modules/Platform/IPlatformProvider.h"

#include "sdk/Android/Java.h"

#include <memory>
#include <optional>

namespace Porthex::Dependencies::MobilePlatform::Mobile::Runtime {

class MobilePlatform final : public Modules::Platform::IPlatformProvider {
public:
    Engine::Task<> Init() override;
    std::string GetLanguage() override;
    bool IsMobile() override { return true; }
    bool IsVibrationSupport() override;
    void Vibrate(std::int64_t durationMs) override;
    void RequestFullscreen() override;

    // Tests only: forgets the class-wide Android references.
    static void ResetForTests();

private:
    // Shared by every instance and kept for the process once Init has set them.
    static inline std::optional<Sdk::Android::AndroidJavaObject> _vibrator;
    static inline std::shared_ptr<Sdk::Android::AndroidJavaClass> _vibrationEffect;  // API level 26 and later
};

// The device's Android API level, read anew on every access.
class Utils {
public:
    static int AndroidVersion();
};

}  // namespace Porthex::Dependencies::MobilePlatform::Mobile::Runtime
