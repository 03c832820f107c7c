#pragma once
// Local notifications. This game builds no provider: permission reads false and commands do nothing.
// No readiness flag; the start-up hook does nothing.
#include "Porthex/Modules/Notifications/INotificationsProvider.h"

#include <memory>

namespace Porthex::Modules::Notifications {

class XNotifications {
public:
    static bool HasPermission();
    static Engine::Task<bool> RequestPermission();
    static void RegisterChannel(const NotificationChannel& channel);
    // Fires now, on the device's clock.
    static void SendNotification(const Notification& notification, const std::string& channelId);
    static void SendNotification(const Notification& notification, const std::string& channelId,
                                 FireTime fireTime);

    // Tests only: back to process start.
    static void ResetForTests() { _provider.reset(); }

private:
    friend struct XNotificationsHook;
    static void Init() {}

    static inline std::unique_ptr<INotificationsProvider> _provider;
};

}  // namespace Porthex::Modules::Notifications
