// Which provider each facade builds at start-up. The facades never see their providers; this file,
// on the providers' side, sees both and registers the start-up hooks. (The advertising facade's is
// beside its provider, which also owns the start-up flows it runs in.)
#include "Porthex/Core/Runtime/StaticState.h"
#include "Porthex/Dependencies/AppMetrica/Mobile/Runtime/AppMetricaAnalyticsProvider.h"
#include "Porthex/Dependencies/FirebaseAnalytics/Mobile/Runtime/FirebaseAnalyticsProvider.h"
#include "Porthex/Dependencies/FirebaseRemoteConfig/Mobile/Runtime/FirebaseRemoteConfigProvider.h"
#include "Porthex/Dependencies/GooglePlayReview/Mobile/Runtime/GooglePlayAppReviewProvider.h"
#include "Porthex/Dependencies/MobilePlatform/Mobile/Runtime/MobileGameProvider.h"
#include "Porthex/Dependencies/MobilePlatform/Mobile/Runtime/MobilePlatform.h"
#include "Porthex/Dependencies/MobilePlatform/Mobile/Runtime/MobileStorageProvider.h"
#include "Porthex/Modules/Analytics/XAnalytics.h"
#include "Porthex/Modules/AppReview/XAppReview.h"
#include "Porthex/Modules/Game/XGame.h"
#include "Porthex/Modules/Platform/XPlatform.h"
#include "Porthex/Modules/RemoteConfig/Runtime/XRemoteConfig.h"
#include "Porthex/Modules/Storage/XStorage.h"

#include "engine/Core/StartupHooks.h"

#include <memory>

namespace Porthex::Modules {

namespace Analytics {
// Link between the start-up hook at the end of this file and the facade's Init; it holds no state.
struct XAnalyticsHook {
    static void Run() { XAnalytics::Init(); }
};
void XAnalytics::Init() {
    using Dependencies::AppMetrica::Mobile::Runtime::AppMetricaAnalyticsProvider;
    using Dependencies::FirebaseAnalytics::Mobile::Runtime::FirebaseAnalyticsProvider;
    // InitWith returns a task, and Forget leaves it without an awaiter, so the hook's return does
    // not mean that the two analytics providers are ready.
    InitWith({std::make_shared<AppMetricaAnalyticsProvider>(), std::make_shared<FirebaseAnalyticsProvider>()})
        .Forget();
}
}  // namespace Analytics

namespace AppReview {
struct XAppReviewHook {
    static void Init() { XAppReview::Init(); }
};
// The overload without arguments only chooses the provider; the one it calls takes over its
// ownership.
void XAppReview::Init() {
    Init(std::make_unique<Dependencies::GooglePlayReview::Mobile::Runtime::GooglePlayAppReviewProvider>());
}
}  // namespace AppReview

namespace Game {
struct XGameHook {
    static void Init() { XGame::Init(); }
};
void XGame::Init() {
    // Building this provider already calls AppStateMonitor::Instance, which may create a scene
    // object. It needs an active scene: with none, the provider is still built but never
    // subscribes to pause and resume.
    Init(std::make_unique<Dependencies::MobilePlatform::Mobile::Runtime::MobileGameProvider>());
}
}  // namespace Game

namespace Platform {
struct XPlatformHook {
    static void Init() { XPlatform::Init(); }
};
void XPlatform::Init() {
    // Construction alone makes no Java call; the vibrator is looked up in MobilePlatform's own
    // Init.
    Init(std::make_unique<Dependencies::MobilePlatform::Mobile::Runtime::MobilePlatform>());
}
}  // namespace Platform

namespace RemoteConfig::Runtime {
struct XRemoteConfigHook {
    static void Init() { XRemoteConfig::Init(); }
};
void XRemoteConfig::Init() {
    // Sole ownership moves to the facade, and no reference to the provider is kept here.
    Init(std::make_unique<
         Dependencies::FirebaseRemoteConfig::Mobile::Runtime::FirebaseRemoteConfigProvider>());
}
}  // namespace RemoteConfig::Runtime

namespace Storage {
struct XStorageHook {
    static void Init() { XStorage::Init(); }
};
void XStorage::Init() {
    // The storage start-up is also a task nobody awaits, so code that runs after this hook cannot
    // take its return as proof that storage is ready.
    InitFlow(std::make_unique<Dependencies::MobilePlatform::Mobile::Runtime::MobileStorageProvider>())
        .Forget();
}
}  // namespace Storage

}  // namespace Porthex::Modules

// Nothing in this file sets an order among the hooks, so none of them may count on another facade
// having been set up before it.
ENGINE_STARTUP_HOOK(XAnalytics_Init) {
    Porthex::Modules::Analytics::XAnalyticsHook::Run();
}
ENGINE_STARTUP_HOOK(XAppReview_Init) {
    Porthex::Modules::AppReview::XAppReviewHook::Init();
}
ENGINE_STARTUP_HOOK(XGame_Init) {
    Porthex::Modules::Game::XGameHook::Init();
}
ENGINE_STARTUP_HOOK(XPlatform_Init) {
    Porthex::Modules::Platform::XPlatformHook::Init();
}
ENGINE_STARTUP_HOOK(XRemoteConfig_Init) {
    Porthex::Modules::RemoteConfig::Runtime::XRemoteConfigHook::Init();
}
ENGINE_STARTUP_HOOK(XStorage_Init) {
    Porthex::Modules::Storage::XStorageHook::Init();
}
// Drops the class-wide vibrator references, which would otherwise carry over from one test to the
// next. DesktopDevice has a reset of its own, registered in MobilePlatform.cpp.
PORTHEX_RESET_FOR_TESTS(MobilePlatform) {
    Porthex::Dependencies::MobilePlatform::Mobile::Runtime::MobilePlatform::ResetForTests();
}
