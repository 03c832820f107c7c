/*
 * Forwards the app's pause and resume to whichever callbacks are set when the event arrives,
 * through subscriptions that end with the provider because their handlers capture this.
 */
#include "Porthex/Dependencies/MobilePlatform/Mobile/Runtime/MobileGameProvider.h"

namespace Porthex::Dependencies::MobilePlatform::Mobile::Runtime {

MobileGameProvider::MobileGameProvider() {
    auto* monitor = AppStateMonitor::Instance();
    if (!monitor) return;
    _monitor = monitor;
    _paused = monitor->OnAppPaused.Subscribe([this] {
        if (_callbacks) _callbacks->OnGamePause();
    });
    _resumed = monitor->OnAppResumed.Subscribe([this] {
        if (_callbacks) _callbacks->OnGameResume();
    });
}

MobileGameProvider::~MobileGameProvider() {
    // Also empty when the constructor got no monitor: nothing was subscribed then.
    if (auto* monitor = _monitor.Get()) {
        monitor->OnAppPaused.Unsubscribe(_paused);
        monitor->OnAppResumed.Unsubscribe(_resumed);
    }
}

bool MobileGameProvider::IsPaused() {
    // Asks Instance, not _monitor, so this query may itself create a monitor.
    auto* monitor = AppStateMonitor::Instance();
    return monitor && monitor->IsPaused();
}

}  // namespace Porthex::Dependencies::MobilePlatform::Mobile::Runtime
