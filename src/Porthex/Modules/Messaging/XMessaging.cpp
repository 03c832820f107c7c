/*
 * Starts from a start-up hook and relays a provider's messages and tokens to static events.
 * Without a provider InitFlow has nothing to await and goes straight to readiness.
 */
#include "Porthex/Modules/Messaging/XMessaging.h"

#include "Porthex/Core/Runtime/StaticState.h"

#include "engine/Core/StartupHooks.h"

namespace Porthex::Modules::Messaging {

class XMessaging::Callbacks final : public IMessagingProvider::ICallbacks {
public:
    void OnMessage(const Message& message) override { XMessaging::OnMessage.Raise(message); }
    void OnNewToken(const std::string& token) override { XMessaging::OnNewToken.Raise(token); }
};

// A friend of XMessaging, so the hook at the end, which is outside the class, can reach the
// private Init.
struct XMessagingHook {
    static void Init() { XMessaging::Init(); }
};

void XMessaging::Init() {
    Engine::FlowScope flows(_flows.Token());
    InitFlow().Forget();
}

Engine::Task<> XMessaging::InitFlow() {
    if (_provider) {
        co_await _provider->Init();
        // Handed over only once Init has finished, so no message or token is raised from here
        // before that.
        _provider->SetCallbacks(std::make_shared<Callbacks>());
    }
    _isInitialized = true;
}

Engine::Task<std::optional<std::string>> XMessaging::GetToken() {
    if (!_provider) return Engine::FromResult<std::optional<std::string>>(std::nullopt);
    return _provider->GetToken();
}

void XMessaging::ResetForTests() {
    // Cancelled before the provider is dropped: a flow resuming from Init would otherwise call
    // SetCallbacks through an empty pointer.
    _flows.Cancel();
    _flows = {};
    _provider.reset();
    _isInitialized = false;
    OnMessage.Clear();
    OnNewToken.Clear();
}

}  // namespace Porthex::Modules::Messaging

ENGINE_STARTUP_HOOK(XMessaging_Init) {
    Porthex::Modules::Messaging::XMessagingHook::Init();
}
PORTHEX_RESET_FOR_TESTS(XMessaging) {
    Porthex::Modules::Messaging::XMessaging::ResetForTests();
}
