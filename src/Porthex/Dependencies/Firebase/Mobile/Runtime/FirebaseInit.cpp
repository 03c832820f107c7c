#include "Porthex/Dependencies/Firebase/Mobile/Runtime/FirebaseInit.h"

#include "Porthex/Core/Runtime/StaticState.h"

#include "engine/Core/Log.h"
#include "engine/Core/StartupHooks.h"
#include "sdk/Device/Profile.h"
#include "sdk/Device/Worker.h"
#include "sdk/Firebase/App.h"

#include <exception>

namespace Porthex::Dependencies::Firebase::Mobile::Runtime {

void FirebaseInit::Init() {
    Engine::FlowScope flows(_flows.Token());
    InitAsync().Forget();
}

Engine::Task<> FirebaseInit::InitAsync() {
    try {
        const auto status = co_await Sdk::Firebase::FirebaseApp::CheckAndFixDependenciesAsync();
        if (status != Sdk::Firebase::DependencyStatus::Available)
            Engine::Log::Error("Could not resolve all Firebase dependencies: {0}",
                               Sdk::Firebase::ToString(status));
    } catch (const Engine::OperationCanceled&) {
        throw;
    } catch (const std::exception& e) {
        // Counted as finished: the providers that wait on us go on with their defaults.
        Engine::Log::Error("Could not resolve all Firebase dependencies: {0}", e.what());
    }
    _isInitialized = true;
}

}  // namespace Porthex::Dependencies::Firebase::Mobile::Runtime

ENGINE_STARTUP_HOOK(FirebaseInit_Init) {
    Porthex::Dependencies::Firebase::Mobile::Runtime::FirebaseInit::Init();
}
PORTHEX_RESET_FOR_TESTS(FirebaseInit) {
    Porthex::Dependencies::Firebase::Mobile::Runtime::FirebaseInit::ResetForTests();
}
// The device the stand-ins act out, and their thread: nothing of one test may complete into the next.
PORTHEX_RESET_FOR_TESTS(SdkDevice) {
    Sdk::Device::Worker::ResetForTests();
    Sdk::Device::Profile::Reset();
}
