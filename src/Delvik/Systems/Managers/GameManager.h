#pragma once
// Stand-in until the managers land: pauses by the time scale only.
#include "engine/Core/Component.h"
#include "engine/Core/Handle.h"
#include "engine/Core/Time.h"

namespace Delvik::Systems::Managers {

class GameManager : public Engine::Component {
public:
    static inline Engine::Handle<GameManager> Instance;

    bool IsPaused() const { return _isPaused; }
    void PauseGame(bool /*mute*/) {
        _isPaused = true;
        Engine::Time::SetTimeScale(0.0f);
    }
    void ResumeGame() {
        _isPaused = false;
        Engine::Time::SetTimeScale(1.0f);
    }

protected:
    void Awake() override { Instance = this; }

private:
    bool _isPaused = false;
};

}  // namespace Delvik::Systems::Managers
