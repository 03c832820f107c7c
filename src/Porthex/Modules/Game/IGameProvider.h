/*
 * Links XGame with the platform: commands go in through IGameProvider, and pause and resume
 * reports come back through ICallbacks.
 */
#pragma once
#include <memory>

namespace Porthex::Modules::Game {

class IGameProvider {
public:
    // How the provider reports the operating system's pause and resume.
    class ICallbacks {
    public:
        virtual ~ICallbacks() = default;
        virtual void OnGamePause() = 0;
        virtual void OnGameResume() = 0;
    };

    virtual ~IGameProvider() = default;
    // XGame keeps no reference to the callbacks, so the provider must hold them for as long as it
    // reports.
    virtual void SetCallbacks(std::shared_ptr<ICallbacks> callbacks) = 0;
    virtual void GameReady() = 0;
    virtual void GameplayStart() = 0;
    virtual void GameplayStop() = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual bool IsPaused() = 0;
};

}  // namespace Porthex::Modules::Game
