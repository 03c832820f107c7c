#include "Delvik/Systems/Managers/GameManager.h"

#include "Porthex/Modules/Game/XGame.h"
#include "engine/Audio/Audio.h"
#include "engine/Core/Time.h"

namespace Delvik::Systems::Managers {

using Porthex::Modules::Game::XGame;

void GameManager::Awake() {
    Instance = this;
    // The handlers hold a handle, not this: XGame's events outlive every scene.
    Engine::Handle<GameManager> self(this);
    _onPause = XGame::OnPause.Subscribe([self] {
        if (self) self->PauseGame(true);
    });
    _onResume = XGame::OnResume.Subscribe([self] {
        if (self) self->ResumeGame();
    });
}

void GameManager::OnDestroy() {
    // The subscriptions are kept for the manager's whole life; a destroyed manager has nothing to pause.
    XGame::OnPause.Unsubscribe(_onPause);
    XGame::OnResume.Unsubscribe(_onResume);
}

void GameManager::PauseGame(bool mute) {
    _isPaused = true;
    Engine::Time::SetTimeScale(0.0f);
    if (mute) Engine::Audio::SetPaused(true);
}

void GameManager::ResumeGame() {
    _isPaused = false;
    Engine::Time::SetTimeScale(1.0f);
    Engine::Audio::SetPaused(false);
}

}  // namespace Delvik::Systems::Managers
