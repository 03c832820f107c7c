#pragma once
// The game's lifecycle: the operating system's pause and resume as OnPause and OnResume (raised on the
// main thread, inside the engine's notification), and the game's lifecycle commands. Start-up is
// synchronous and there is no readiness flag: events flow from the first notification after the hook.
#include "Porthex/Modules/Game/IGameProvider.h"

#include "engine/Core/Event.h"

#include <memory>

namespace Porthex::Modules::Game {

class XGame {
public:
    static void GameReady();
    static void GameplayStart();
    static void GameplayStop();
    static void Pause();
    static void Resume();
    static bool IsPaused();

    static inline Engine::Event<> OnPause;
    static inline Engine::Event<> OnResume;

    // Tests only: back to process start (subscribers are dropped too).
    static void ResetForTests();

private:
    friend struct XGameHook;
    class GameCallbacks;
    static void Init();
    static void Init(std::unique_ptr<IGameProvider> provider);

    static inline std::unique_ptr<IGameProvider> _gameProvider;
};

}  // namespace Porthex::Modules::Game
