/*
 * A notification's text, and the channel it is sent on, which SendNotification names by Id.
 */
#pragma once
#include <string>

namespace Porthex::Modules::Notifications {

struct Notification {
    std::string Title;
    std::string Body;
};

struct NotificationChannel {
    std::string Id;
    std::string Name;
    std::string Description;
};

}  // namespace Porthex::Modules::Notifications
