#pragma once
// What XNotifications forwards to. No provider is built in this game; the shape is here for one.
#include "Porthex/Modules/Notifications/Notification.h"

#include "engine/Core/Task.h"

#include <chrono>
#include <string>

namespace Porthex::Modules::Notifications {

// A date and time on the device's clock, at which a notification fires.
using FireTime = std::chrono::system_clock::time_point;

class INotificationsProvider {
public:
    virtual ~INotificationsProvider() = default;
    virtual bool HasPermission() = 0;
    // True when granted; an invalid task when the provider has no operation to offer.
    virtual Engine::Task<bool> RequestPermission() = 0;
    virtual void RegisterChannel(const NotificationChannel& channel) = 0;
    virtual void SendNotification(const Notification& notification, const std::string& channelId,
                                  FireTime fireTime) = 0;
};

}  // namespace Porthex::Modules::Notifications
