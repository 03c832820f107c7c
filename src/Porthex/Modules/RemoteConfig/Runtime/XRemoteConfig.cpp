/*
 * Runs start-up as a chain of coroutines: Init starts InitFlow, which loads the defaults, takes
 * the provider and starts SetDefaults, which hands them over and fetches. The provider pointer
 * doubles as the switch for reads: while it is set, Get asks it, and once StartupFailed drops it,
 * Get answers from _defaultConfigs. Cancellation is rethrown and leaves _isInitialized as it was.
 */
#include "Porthex/Modules/RemoteConfig/Runtime/XRemoteConfig.h"

#include "Porthex/Core/Runtime/StaticState.h"

#include "engine/Core/Log.h"

namespace Porthex::Modules::RemoteConfig::Runtime {

void XRemoteConfig::Init(std::unique_ptr<IRemoteConfigProvider> provider) {
    // The scope has to be open when InitFlow starts, so that cancelling _flows can end it.
    Engine::FlowScope flows(_flows.Token());
    InitFlow(std::move(provider)).Forget();
}

void XRemoteConfig::LoadDefaults() {
    auto loaded = DefaultRemoteConfig::Load(DefaultConfigAsset);
    _defaultConfigs = loaded ? std::move(*loaded) : DefaultRemoteConfig{};
}

Engine::Task<> XRemoteConfig::InitFlow(std::unique_ptr<IRemoteConfigProvider> provider) {
    // Loaded before the provider is looked at, since the branch without one reports ready at once
    // and reads then come from these defaults.
    LoadDefaults();
    _configProvider = std::move(provider);
    if (!_configProvider) {
        _isInitialized = true;
        co_return;
    }
    try {
        co_await _configProvider->Init();
    } catch (const Engine::OperationCanceled&) {
        // A cancelled start is not a failed one: StartupFailed would report ready after a reset.
        throw;
    } catch (...) {
        StartupFailed(std::current_exception());
        co_return;
    }
    SetDefaults().Forget();
}

Engine::Task<> XRemoteConfig::SetDefaults() {
    if (!_configProvider) co_return;
    try {
        co_await _configProvider->SetDefaults(_defaultConfigs.GetFlags());
    } catch (const Engine::OperationCanceled&) {
        throw;
    } catch (...) {
        StartupFailed(std::current_exception());
        co_return;
    }
    // A try of its own, because a failed fetch keeps the provider while the failures above drop
    // it.
    try {
        co_await Fetch();
    } catch (const Engine::OperationCanceled&) {
        throw;
    } catch (const std::exception& e) {
        // The service already holds the packaged defaults; the game goes on with them.
        Engine::Log::Error("Remote config fetch failed, the packaged defaults stand: {0}", e.what());
    }
    _isInitialized = true;
}

void XRemoteConfig::StartupFailed(std::exception_ptr error) {
    std::string what = "unknown error";
    try {
        // Rethrowing gives access to the message; an exception not derived from std::exception
        // keeps "unknown error".
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    // The service may not hold the defaults: answer from the packaged ones instead.
    Engine::Log::Error("Remote config could not start, the packaged defaults stand: {0}", what);
    _configProvider.reset();
    _isInitialized = true;
}

Engine::Task<> XRemoteConfig::Fetch() {
    if (_configProvider) co_await _configProvider->Fetch();
}

void XRemoteConfig::WarnPackaged(std::string_view key, std::string_view text) {
    Engine::Log::Warning("Remote config default for {0} ('{1}') does not convert; using the caller's default",
                         key, text);
}

void XRemoteConfig::ResetForTests() {
    // Cancelled before it is replaced, since a new source cannot reach flows started under the old
    // one.
    _flows.Cancel();
    _flows = {};
    _configProvider.reset();
    _defaultConfigs = {};
    _isInitialized = false;
}

}  // namespace Porthex::Modules::RemoteConfig::Runtime

PORTHEX_RESET_FOR_TESTS(XRemoteConfig) {
    Porthex::Modules::RemoteConfig::Runtime::XRemoteConfig::ResetForTests();
}
