#pragma once
// The SDK and the banner plug-in raise their events on their own threads; the facade and its listeners
// expect them on the main thread. Each raise is handed to the main-thread queue, in the order raised,
// and translated there while its object still lives.
#include "engine/Core/MainThread.h"
#include "sdk/AppLovinMax/MaxSdk.h"

#include <memory>
#include <utility>

namespace Porthex::Dependencies::AppLovin::Mobile::Runtime::detail {

// Expires with its owner, so that a translation queued before the owner died finds nothing.
template <typename T>
class Lifeline {
public:
    explicit Lifeline(T* self) : _self(std::make_shared<T*>(self)) {}
    Lifeline(const Lifeline&) = delete;
    Lifeline& operator=(const Lifeline&) = delete;
    std::weak_ptr<T*> Weak() const { return _self; }

private:
    std::shared_ptr<T*> _self;
};

// Runs `action(owner)` on the main thread unless the owner has gone by then.
template <typename T, typename F>
void PostToMain(std::weak_ptr<T*> owner, F action) {
    Engine::MainThread::Post([owner = std::move(owner), action = std::move(action)] {
        if (auto self = owner.lock()) action(**self);
    });
}

// Subscribes `translate(owner, args...)` to an SDK event, run on the main thread.
template <typename T, typename... Args, typename F>
Sdk::AppLovinMax::SdkSubscription Relay(Sdk::AppLovinMax::SdkEvent<Args...>& event, const Lifeline<T>& owner,
                                        F translate) {
    return Sdk::AppLovinMax::SdkSubscription(event, [weak = owner.Weak(), translate](const Args&... args) {
        PostToMain(weak, [translate, args...](T& self) { translate(self, args...); });
    });
}

}  // namespace Porthex::Dependencies::AppLovin::Mobile::Runtime::detail
