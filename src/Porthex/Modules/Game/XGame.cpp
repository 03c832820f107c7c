#include "Porthex/Modules/Game/XGame.h"

#include "Porthex/Core/Runtime/StaticState.h"

#include "Porthex/Dependencies/MobilePlatform/Mobile/Runtime/MobileGameProvider.h"

#include "engine/Core/StartupHooks.h"

namespace Porthex::Modules::Game {

class XGame::GameCallbacks final : public IGameProvider::ICallbacks {
public:
    void OnGamePause() override { XGame::OnPause.Raise(); }
    void OnGameResume() override { XGame::OnResume.Raise(); }
};

struct XGameHook {
    static void Init() { XGame::Init(); }
};

void XGame::Init() {
    _gameProvider = std::make_unique<Dependencies::MobilePlatform::Mobile::Runtime::MobileGameProvider>();
    _gameProvider->SetCallbacks(std::make_shared<GameCallbacks>());
}

void XGame::GameReady() {
    if (_gameProvider) _gameProvider->GameReady();
}
void XGame::GameplayStart() {
    if (_gameProvider) _gameProvider->GameplayStart();
}
void XGame::GameplayStop() {
    if (_gameProvider) _gameProvider->GameplayStop();
}
void XGame::Pause() {
    if (_gameProvider) _gameProvider->Pause();
}
void XGame::Resume() {
    if (_gameProvider) _gameProvider->Resume();
}
bool XGame::IsPaused() {
    return _gameProvider && _gameProvider->IsPaused();
}

void XGame::ResetForTests() {
    _gameProvider.reset();
    OnPause.Clear();
    OnResume.Clear();
}

}  // namespace Porthex::Modules::Game

ENGINE_STARTUP_HOOK(XGame_Init) {
    Porthex::Modules::Game::XGameHook::Init();
}
PORTHEX_RESET_FOR_TESTS(XGame) {
    Porthex::Modules::Game::XGame::ResetForTests();
}
