#include "Porthex/Modules/Platform/XPlatform.h"

#include "Porthex/Core/Runtime/StaticState.h"

#include "Porthex/Dependencies/MobilePlatform/Mobile/Runtime/MobilePlatform.h"

#include "engine/Core/StartupHooks.h"

namespace Porthex::Modules::Platform {

struct XPlatformHook {
    static void Init() { XPlatform::Init(); }
};

void XPlatform::Init() {
    Engine::FlowScope flows(_flows.Token());
    InitFlow().Forget();
}

Engine::Task<> XPlatform::InitFlow() {
    _platformProvider = std::make_unique<Dependencies::MobilePlatform::Mobile::Runtime::MobilePlatform>();
    co_await _platformProvider->Init();
    _isInitialized = true;
}

std::optional<std::string> XPlatform::GetLanguage() {
    if (!_platformProvider) return std::nullopt;
    return _platformProvider->GetLanguage();
}

bool XPlatform::IsVibrationSupport() {
    return _platformProvider && _platformProvider->IsVibrationSupport();
}

void XPlatform::Vibrate(std::int64_t durationMs) {
    if (_platformProvider) _platformProvider->Vibrate(durationMs);
}

bool XPlatform::IsMobile() {
    return _platformProvider && _platformProvider->IsMobile();
}

void XPlatform::RequestFullscreen() {
    if (_platformProvider) _platformProvider->RequestFullscreen();
}

void XPlatform::ResetForTests() {
    _flows.Cancel();
    _flows = {};
    _platformProvider.reset();
    _isInitialized = false;
    Dependencies::MobilePlatform::Mobile::Runtime::MobilePlatform::ResetForTests();
}

}  // namespace Porthex::Modules::Platform

ENGINE_STARTUP_HOOK(XPlatform_Init) {
    Porthex::Modules::Platform::XPlatformHook::Init();
}
PORTHEX_RESET_FOR_TESTS(XPlatform) {
    Porthex::Modules::Platform::XPlatform::ResetForTests();
}
