/*
 * Starts the mediation SDK and builds the three ad kinds once it is ready. The start-up hook calls
 * XAds::Init, which hands a new provider to the facade; the provider's own Init asks the SDK to
 * start, suspends until it reports ready, and then creates the objects. XAds::Init and the test
 * reset share one cancellation source.
 */
#include "Porthex/Dependencies/AppLovin/Mobile/Runtime/AppLovinAdsProvider.h"

#include "Porthex/Core/Runtime/Configs/PorthexConfig.h"
#include "Porthex/Core/Runtime/StaticState.h"
#include "Porthex/Dependencies/AppLovin/Mobile/PorthexConfigKeys.h"
#include "Porthex/Modules/Ads/XAds.h"
#include "Porthex/Utils/Extensions.h"

#include "engine/Core/StartupHooks.h"
#include "sdk/AppLovinMax/MaxSdk.h"

namespace Porthex::Dependencies::AppLovin::Mobile::Runtime {

using Core::Runtime::Configs::PorthexConfig;
using Sdk::AppLovinMax::MaxSdk;

Engine::Task<> AppLovinAdsProvider::Init() {
    MaxSdk::InitializeSdk();
    // Named before the await: GCC 12 mishandles a callable temporary passed into a co_await expression.
    auto sdkReady = Utils::Extensions::WaitUntil([] { return MaxSdk::IsInitialized(); });
    co_await sdkReady;
    // Built only after the wait, since the constructors call into the SDK or subscribe to it. A
    // key missing from the configuration gives an empty unit id.
    _banner = std::make_shared<AppLovinBanner>(
        PorthexConfig::GetConfigValue<std::string>(PorthexConfigKeys::KeyBannerUnitId, ""));
    _interstitial = std::make_shared<AppLovinInterstitial>(
        PorthexConfig::GetConfigValue<std::string>(PorthexConfigKeys::KeyInterstitialUnitId, ""));
    _rewarded = std::make_shared<AppLovinRewarded>(
        PorthexConfig::GetConfigValue<std::string>(PorthexConfigKeys::KeyRewardedUnitId, ""));
}

namespace {
// The start-up flow's waits; a test reset cancels what an earlier start left waiting.
Engine::CancellationSource& StartupFlows() {
    static Engine::CancellationSource source;
    return source;
}
}  // namespace

}  // namespace Porthex::Dependencies::AppLovin::Mobile::Runtime

namespace Porthex::Modules::Ads {

void XAds::Init() {
    using Dependencies::AppLovin::Mobile::Runtime::AppLovinAdsProvider;
    // Must stand before InitWith, so that the flow starts with this token in force.
    Engine::FlowScope flows(Dependencies::AppLovin::Mobile::Runtime::StartupFlows().Token());
    InitWith(std::make_shared<AppLovinAdsProvider>()).Forget();
}

struct XAdsHook {
    static void Init() { XAds::Init(); }
};

}  // namespace Porthex::Modules::Ads

ENGINE_STARTUP_HOOK(XAds_Init) {
    Porthex::Modules::Ads::XAdsHook::Init();
}

PORTHEX_RESET_FOR_TESTS(AppLovinMaxSdk) {
    auto& flows = Porthex::Dependencies::AppLovin::Mobile::Runtime::StartupFlows();
    flows.Cancel();
    // A cancelled source stays cancelled, so the next start needs a fresh one.
    flows = {};
    Sdk::AppLovinMax::MaxSdk::ResetForTests();
}
