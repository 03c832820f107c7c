/*
 * Checks for a provider before each call and forwards to it; without one, requests end at once
 * with false and commands are dropped.
 */
#include "Porthex/Modules/Notifications/XNotifications.h"

#include "Porthex/Core/Runtime/StaticState.h"

#include "engine/Core/StartupHooks.h"

namespace Porthex::Modules::Notifications {

struct XNotificationsHook {
    static void Init() { XNotifications::Init(); }
};

bool XNotifications::HasPermission() {
    return _provider && _provider->HasPermission();
}

Engine::Task<bool> XNotifications::RequestPermission() {
    if (_provider) {
        auto task = _provider->RequestPermission();
        // An invalid task falls through to the same finished false as a missing provider, so the
        // caller gets a task it can await either way.
        if (task.IsValid()) return task;
    }
    return Engine::FromResult(false);
}

void XNotifications::RegisterChannel(const NotificationChannel& channel) {
    if (_provider) _provider->RegisterChannel(channel);
}

void XNotifications::SendNotification(const Notification& notification, const std::string& channelId) {
    // The clock is read here, so the time has already been reached when the provider sees it; a
    // provider must accept a fire time that is not in the future.
    SendNotification(notification, channelId, std::chrono::system_clock::now());
}

void XNotifications::SendNotification(const Notification& notification, const std::string& channelId,
                                      FireTime fireTime) {
    if (_provider) _provider->SendNotification(notification, channelId, fireTime);
}

}  // namespace Porthex::Modules::Notifications

ENGINE_STARTUP_HOOK(XNotifications_Init) {
    Porthex::Modules::Notifications::XNotificationsHook::Init();
}
PORTHEX_RESET_FOR_TESTS(XNotifications) {
    Porthex::Modules::Notifications::XNotifications::ResetForTests();
}
