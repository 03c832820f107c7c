/*
 * Passes lifecycle commands to the stored provider and raises its pause and resume reports as
 * static events. Before Init the commands do nothing and IsPaused answers false.
 */
#include "Porthex/Modules/Game/XGame.h"

#include "Porthex/Core/Runtime/StaticState.h"

namespace Porthex::Modules::Game {

class XGame::GameCallbacks final : public IGameProvider::ICallbacks {
public:
    void OnGamePause() override { XGame::OnPause.Raise(); }
    void OnGameResume() override { XGame::OnResume.Raise(); }
};

void XGame::Init(std::unique_ptr<IGameProvider> provider) {
    _gameProvider = std::move(provider);
    // Set after the provider is stored, so a handler run by an early report can already call back
    // into XGame.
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
// Raises no event itself; OnPause fires only when the provider reports a pause.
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

PORTHEX_RESET_FOR_TESTS(XGame) {
    Porthex::Modules::Game::XGame::ResetForTests();
}
