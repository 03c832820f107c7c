#pragma once
// Push messaging: the device token and incoming messages. This game builds no provider, so the facade
// is ready before the first scene, answers no token and never raises its events.
#include "Porthex/Modules/Messaging/IMessagingProvider.h"

#include "engine/Core/Event.h"

namespace Porthex::Modules::Messaging {

class XMessaging {
public:
    static bool IsInitialized() { return _isInitialized; }
    static Engine::Task<std::optional<std::string>> GetToken();

    static inline Engine::Event<const Message&> OnMessage;
    static inline Engine::Event<const std::string&> OnNewToken;

    // Tests only: back to process start (subscribers are dropped too).
    static void ResetForTests();

private:
    friend struct XMessagingHook;
    class Callbacks;
    static void Init();
    static Engine::Task<> InitFlow();

    static inline std::unique_ptr<IMessagingProvider> _provider;
    static inline bool _isInitialized = false;
    // The start-up flows' lifetime: a reset for tests ends what an earlier start left waiting.
    static inline Engine::CancellationSource _flows;
};

}  // namespace Porthex::Modules::Messaging
