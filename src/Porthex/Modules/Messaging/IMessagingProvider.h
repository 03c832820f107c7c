#pragma once
// What XMessaging forwards to. No provider is built in this game; the shape is here for one.
#include "Porthex/Modules/Messaging/Message.h"

#include "engine/Core/Task.h"

#include <memory>
#include <optional>
#include <string>

namespace Porthex::Modules::Messaging {

class IMessagingProvider {
public:
    class ICallbacks {
    public:
        virtual ~ICallbacks() = default;
        virtual void OnMessage(const Message& message) = 0;
        virtual void OnNewToken(const std::string& token) = 0;
    };

    virtual ~IMessagingProvider() = default;
    virtual Engine::Task<> Init() = 0;
    virtual void SetCallbacks(std::shared_ptr<ICallbacks> callbacks) = 0;
    // The device's messaging token; nothing when there is none.
    virtual Engine::Task<std::optional<std::string>> GetToken() = 0;
};

}  // namespace Porthex::Modules::Messaging
