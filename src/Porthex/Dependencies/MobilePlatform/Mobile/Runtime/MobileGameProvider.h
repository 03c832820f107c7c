#pragma once
// The game lifecycle on a phone: the pause and resume come from AppStateMonitor; the lifecycle commands
// mean nothing here.
#include "Porthex/Dependencies/MobilePlatform/Mobile/Runtime/AppStateMonitor.h"
#include "Porthex/Modules/Game/IGameProvider.h"

#include "engine/Core/Event.h"

namespace Porthex::Dependencies::MobilePlatform::Mobile::Runtime {

class MobileGameProvider final : public Modules::Game::IGameProvider {
public:
    // Subscribes to the monitor that exists now (made if need be); the subscriptions last as long as
    // this provider and that monitor.
    MobileGameProvider();
    ~MobileGameProvider() override;

    void SetCallbacks(std::shared_ptr<ICallbacks> callbacks) override { _callbacks = std::move(callbacks); }
    void GameReady() override {}
    void GameplayStart() override {}
    void GameplayStop() override {}
    void Pause() override {}
    void Resume() override {}
    bool IsPaused() override;

private:
    std::shared_ptr<ICallbacks> _callbacks;
    Engine::Handle<AppStateMonitor> _monitor;
    Engine::SubscriptionToken _paused = 0;
    Engine::SubscriptionToken _resumed = 0;
};

}  // namespace Porthex::Dependencies::MobilePlatform::Mobile::Runtime
