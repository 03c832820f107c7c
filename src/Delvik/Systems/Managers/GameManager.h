#pragma once
// Pauses and resumes the whole game: the time scale and, when asked, every sound. The operating
// system's pause and resume take the same road. Pauses do not nest: one resume ends them all.
#include "engine/Core/Component.h"
#include "engine/Core/Event.h"
#include "engine/Core/Handle.h"

namespace Delvik::Systems::Managers {

class GameManager : public Engine::Component {
public:
    // The scene's game manager; tests false once it is gone.
    static inline Engine::Handle<GameManager> Instance;

    bool IsPaused() const { return _isPaused; }
    void PauseGame(bool mute);
    void ResumeGame();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    bool _isPaused = false;
    Engine::SubscriptionToken _onPause = 0;
    Engine::SubscriptionToken _onResume = 0;
};

}  // namespace Delvik::Systems::Managers
