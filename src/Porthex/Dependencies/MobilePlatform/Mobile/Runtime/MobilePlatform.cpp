/*
 * Reaches the Android vibrator through Java calls and keeps it in class-wide references that Init
 * fills and the vibration methods read. Until Init has set them, IsVibrationSupport answers false
 * and Vibrate returns without a call. The API level picks the route twice: once for how the
 * service is looked up, once for how a vibration is requested. Language and full screen do not
 * touch this state; they go through the device profile and SDL.
 */
#include "Porthex/Dependencies/MobilePlatform/Mobile/Runtime/MobilePlatform.h"

#include "Porthex/Core/Runtime/StaticState.h"

#include "engine/Core/Log.h"
#include "engine/Core/SystemLanguage.h"
#include "sdk/Android/DesktopDevice.h"
#include "sdk/Device/Profile.h"

#include <SDL.h>

namespace Porthex::Dependencies::MobilePlatform::Mobile::Runtime {

using Sdk::Android::AndroidJavaClass;
using Sdk::Android::AndroidJavaObject;

int Utils::AndroidVersion() {
    // The class reference is released on every path, the failing read's too.
    AndroidJavaClass version("android.os.Build$VERSION");
    return version.GetStatic<std::int32_t>("SDK_INT");
}

// Has no try block, unlike the vibration methods: a Java failure here leaves through the task, and
// what was set before it stays set.
Engine::Task<> MobilePlatform::Init() {
    AndroidJavaClass player(Sdk::Android::PlayerClass);
    const auto activity = player.GetStatic<AndroidJavaObject>("currentActivity");
    AndroidJavaClass context("android.content.Context");
    // The manager service and getDefaultVibrator exist from level 31 on; level 30 takes the other
    // branch and gets the vibrator straight from getSystemService.
    if (Utils::AndroidVersion() >= 31) {
        const auto service = context.GetStatic<std::string>("VIBRATOR_MANAGER_SERVICE");
        const auto manager = activity.Call<AndroidJavaObject>("getSystemService", service);
        _vibrator = manager.Call<AndroidJavaObject>("getDefaultVibrator");
    } else {
        const auto service = context.GetStatic<std::string>("VIBRATOR_SERVICE");
        _vibrator = activity.Call<AndroidJavaObject>("getSystemService", service);
    }
    // Below level 26 there is no VibrationEffect class to load, and Vibrate uses the plain call.
    if (Utils::AndroidVersion() >= 26)
        _vibrationEffect = std::make_shared<AndroidJavaClass>("android.os.VibrationEffect");
    co_return;
}

std::string MobilePlatform::GetLanguage() {
    // On this desktop the device profile stands for the system's own setting.
    const auto language = Engine::SystemLanguageFromName(Sdk::Device::Profile::SystemLanguage());
    return std::string(Engine::ToString(language.value_or(Engine::SystemLanguage::Unknown)));
}

bool MobilePlatform::IsVibrationSupport() {
    // The optional is empty until Init has set it; IsNull covers a reference that holds a Java
    // null.
    if (!_vibrator || _vibrator->IsNull()) return false;
    try {
        return _vibrator->Call<bool>("hasVibrator");
    } catch (const Sdk::Android::JavaException& e) {
        Engine::Log::Warning("Platform: could not ask for a vibrator: {0}", e.what());
        return false;
    }
}

void MobilePlatform::Vibrate(std::int64_t durationMs) {
    if (!_vibrator || _vibrator->IsNull()) return;
    try {
        if (Utils::AndroidVersion() >= 26 && _vibrationEffect) {
            const auto amplitude = _vibrationEffect->GetStatic<std::int32_t>("DEFAULT_AMPLITUDE");
            const auto effect =
                _vibrationEffect->CallStatic<AndroidJavaObject>("createOneShot", durationMs, amplitude);
            _vibrator->Call("vibrate", effect);
        } else {
            // Java's vibrate takes a long here, which the 64-bit duration matches.
            _vibrator->Call("vibrate", durationMs);
        }
    } catch (const Sdk::Android::JavaException& e) {
        Engine::Log::Warning("Platform: vibrate {0} ms failed: {1}", durationMs, e.what());
    }
}

void MobilePlatform::RequestFullscreen() {
    // Headless runs have no window: nothing to switch.
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    // This mode covers the desktop at its current resolution without a change of video mode; SDL
    // returns 0 on success.
    if (window && SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        Engine::Log::Warning("Platform: full screen refused: {0}", SDL_GetError());
}

void MobilePlatform::ResetForTests() {
    _vibrator.reset();
    _vibrationEffect.reset();
}

}  // namespace Porthex::Dependencies::MobilePlatform::Mobile::Runtime

PORTHEX_RESET_FOR_TESTS(AndroidDesktopDevice) {
    Sdk::Android::DesktopDevice::ResetForTests();
}
