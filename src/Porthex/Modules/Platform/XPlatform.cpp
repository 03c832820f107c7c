/*
 * Forwards device queries and commands to one stored provider, with a fixed answer for each when
 * there is none. Init starts a flow that stores the provider, awaits its Init and then sets
 * readiness.
 */
#include "Porthex/Modules/Platform/XPlatform.h"

#include "Porthex/Core/Runtime/StaticState.h"

namespace Porthex::Modules::Platform {

void XPlatform::Init(std::unique_ptr<IPlatformProvider> provider) {
    Engine::FlowScope flows(_flows.Token());
    InitFlow(std::move(provider)).Forget();
}

Engine::Task<> XPlatform::InitFlow(std::unique_ptr<IPlatformProvider> provider) {
    _platformProvider = std::move(provider);
    co_await _platformProvider->Init();
    _isInitialized = true;
}

std::optional<std::string> XPlatform::GetLanguage() {
    // Nothing means there is no provider; a language the provider cannot name is still a string,
    // "Unknown", so callers can tell the two apart.
    if (!_platformProvider) return std::nullopt;
    return _platformProvider->GetLanguage();
}

bool XPlatform::IsVibrationSupport() {
    return _platformProvider && _platformProvider->IsVibrationSupport();
}

void XPlatform::Vibrate(std::int64_t durationMs) {
    // The duration is passed on unchecked, so zero and negative values reach the provider.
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
    // Replaces the cancelled source, so the next Init takes its token from a new one.
    _flows = {};
    _platformProvider.reset();
    _isInitialized = false;
}

}  // namespace Porthex::Modules::Platform

PORTHEX_RESET_FOR_TESTS(XPlatform) {
    Porthex::Modules::Platform::XPlatform::ResetForTests();
}
