/*
 * Brings the level up in one routine: it creates the services, waits for remote configuration and
 * storage, checks the game data, then either refuses to start or loads the services, wires them
 * and opens the session. The services exist before the first wait but are initialised only in
 * LoadAndWire, which raises _isInitialized as its last step. After that, control comes in through
 * settings changes, map resets, the review timer and the application going to the background.
 * Destruction drops the subscriptions first and ends the auto-save last.
 */
#include "Delvik/Systems/Managers/LevelManager.h"

#include "Delvik/Systems/Constants/ConfigDefaults.h"
#include "Delvik/Systems/Constants/ConfigKeys.h"
#include "Delvik/Systems/Constants/Events.h"
#include "Delvik/Systems/Data/Loaders/DataValidation.h"
#include "Delvik/Systems/Data/Loaders/InstrumentsLoader.h"
#include "Delvik/Systems/Interaction/MapInteractionService.h"
#include "Delvik/Systems/Managers/AudioManager.h"
#include "Delvik/Systems/Managers/GameManager.h"
#include "Delvik/Systems/Managers/LevelDialogs.h"
#include "Delvik/Systems/Managers/MapVisibilityManager.h"
#include "Delvik/Systems/Managers/VibrationManager.h"
#include "Delvik/Systems/Rendering/CameraController.h"
#include "Delvik/Systems/Rendering/IMapRenderer.h"
#include "Delvik/Systems/Services/AnalyticsService.h"
#include "Delvik/Systems/Services/AutoSaveService.h"
#include "Delvik/Systems/Services/BoostersService.h"
#include "Delvik/Systems/Services/ConfigService.h"
#include "Delvik/Systems/Services/InstrumentsService.h"
#include "Delvik/Systems/Services/MapService.h"
#include "Delvik/Systems/Services/PlayerService.h"
#include "Delvik/Systems/Services/PrefsService.h"
#include "Delvik/Systems/Services/SettingsService.h"
#include "Porthex/Modules/AppReview/XAppReview.h"
#include "Porthex/Modules/Game/XGame.h"
#include "engine/Core/Log.h"
#include "engine/Core/Scene.h"
#include "engine/Core/Time.h"
#include "engine/Localization/Localization.h"
#include "engine/Render/Screen.h"

#include <exception>
#include <stdexcept>
#include <string>

namespace Delvik::Systems::Managers {

using Constants::SettingsKeys;
using Services::PrefsService;
using Services::SettingsService;

LevelManager::LevelManager() = default;
LevelManager::~LevelManager() = default;

LevelManager& LevelManager::FindOnScene(const Engine::Scene& scene, std::string_view failureMessage) {
    auto* level = scene.FindObjectOfType<LevelManager>();
    if (!level) throw std::runtime_error(std::string(failureMessage));
    return *level;
}

Engine::Task<Engine::Handle<LevelManager>> LevelManager::WaitForLevel(const Engine::Scene& scene,
                                                                      std::string_view failureMessage) {
    // The scene and the message belong to the caller and are used only before the wait; after it
    // the handle alone is read, since it can tell whether the level is gone.
    const Engine::Handle<LevelManager> level(&FindOnScene(scene, failureMessage));
    // A refused level stays uninitialised, so its waiters go on waiting until the level or their
    // own routine ends.
    auto ready = Engine::WaitUntil([level] { return !level || level->IsInitialized(); });
    co_await ready;
    // A level that went away will never be ready: the waiter ends as if cancelled.
    if (!level) throw Engine::OperationCanceled();
    co_return level;
}

void LevelManager::Start() {
    StartRoutine(&LevelManager::InitializeServices);
}

Engine::Task<> LevelManager::InitializeServices(Engine::Handle<LevelManager> self) {
    {
        // The reference is confined to this block so that it cannot be used after a wait, when
        // only the handle can be tested.
        auto& level = *self;
        level._mapService = std::make_shared<Services::MapService>(level.mapRenderer);
        level._interactionService =
            std::make_shared<Interaction::MapInteractionService>(level._mapService, level.mapRenderer);
        level._visibilityManager = std::make_shared<MapVisibilityManager>(
            level.mapRenderer, level.cameraController, level._mapService);
        level._instrumentsService = std::make_shared<Services::InstrumentsService>(
            std::make_shared<LevelDialogs>(), &Data::Loaders::InstrumentsLoader::GetIcon);
        level._playerService = std::make_shared<Services::PlayerService>();
        level._boostersService = std::make_shared<Services::BoostersService>();
        level._autoSaveService = std::make_shared<Services::AutoSaveService>();
    }

    // Remote configuration becomes ready after its first fetch whatever its outcome, but a fetch that
    // never answers must not hold the level: after the limit the coded defaults stand.
    const double waitEnds = Engine::Time::unscaledTimeAsDouble() + RemoteConfigWaitSeconds;
    // Measured on the unscaled clock, so a pause that sets the time scale to zero does not stretch
    // the limit. A wait begun at 12.0 ends at the first check at or after 17.0.
    auto remote = Engine::WaitUntil([waitEnds] {
        return Services::ConfigService::IsInitialized() || Engine::Time::unscaledTimeAsDouble() >= waitEnds;
    });
    co_await remote;
    if (!Services::ConfigService::IsInitialized()) {
        Engine::Log::Warning("Remote configuration not ready after {0} s; the level starts on its defaults",
                             RemoteConfigWaitSeconds);
    }
    // This wait has no limit, unlike the one above: StartSession reads its first-launch and review
    // flags from this storage.
    co_await Engine::WaitUntil([] { return PrefsService::IsInitialized(); });

    // Checked before LoadAndWire, so a refused level has registered nothing with the auto-save,
    // and OnApplicationPause does not save either because _isInitialized stays false.
    const auto& refusals = Data::Loaders::DataValidation::BlockingProblems();
    if (!refusals.empty()) {
        // Each problem was logged by the start-up check; the save on disk stays as it is.
        Engine::Log::Error("The level does not start: {0} problems in the game data would damage the save",
                           refusals.size());
        self->_refused = true;
        co_return;
    }

    // The routine ends with its component: `self` is live here.
    self->LoadAndWire();
}

void LevelManager::LoadAndWire() {
    _mapService->Initialize();
    _visibilityManager->Initialize();
    _instrumentsService->Initialize();
    _playerService->Initialize();
    _boostersService->Initialize();
    _autoSaveService->Initialize();

    // Capturing a bare `this` relies on OnDestroy, which unsubscribes before the level is gone.
    _settingsSubscription =
        SettingsService::OnSettingsUpdate.Subscribe([this](SettingsKeys key) { SetupSetting(key); });
    // The flag, not the token's value, tells OnDestroy whether there is a subscription to drop;
    // the level may be destroyed before reaching this point.
    _settingsSubscribed = true;
    // The event reports only later updates, so the current values are applied once by hand.
    for (const auto key : {SettingsKeys::Language, SettingsKeys::SoundEnabled, SettingsKeys::MusicEnabled,
                           SettingsKeys::VibrationEnabled}) {
        SetupSetting(key);
    }

    // Registered after their Initialize calls, so the auto-save is not handed a service that has
    // yet to load. The boosters service is not registered.
    _autoSaveService->RegisterService(_mapService);
    _autoSaveService->RegisterService(_instrumentsService);
    _autoSaveService->RegisterService(_playerService);

    _stateResetSubscription = _mapService->OnStateReset.Subscribe([this] { SetupMap(); });
    _stateResetSubscribed = true;
    SetupMap();

    StartSession();
    // Set last, because WaitForLevel lets its callers go on as soon as it is true. An exception in
    // any step above leaves it false.
    _isInitialized = true;
}

void LevelManager::SetupSetting(SettingsKeys key) {
    // The scene holds the managers; one missing must not cost the rest of the start-up.
    switch (key) {
        case SettingsKeys::SoundEnabled:
            if (AudioManager::Instance)
                AudioManager::Instance->SetSfxEnabled(SettingsService::IsSoundsEnabled());
            else
                Engine::Log::Error("No AudioManager on scene: the sound setting is not applied");
            break;
        case SettingsKeys::MusicEnabled:
            if (AudioManager::Instance)
                AudioManager::Instance->SetMusicEnabled(SettingsService::IsMusicEnabled());
            else
                Engine::Log::Error("No AudioManager on scene: the music setting is not applied");
            break;
        case SettingsKeys::VibrationEnabled:
            if (VibrationManager::Instance) {
                VibrationManager::Instance->SetVibrationEnabled(SettingsService::IsVibrationEnabled());
            } else {
                Engine::Log::Error("No VibrationManager on scene: the vibration setting is not applied");
            }
            break;
        case SettingsKeys::Language:
            Engine::Localization::SetLanguage(UI::Settings::Scripts::ToString(SettingsService::Language()));
            break;
    }
}

void LevelManager::SetupMap() {
    // A missing renderer ends only this call; LoadAndWire still goes on to start the session.
    if (!mapRenderer) {
        Engine::Log::Error("LevelManager has no map renderer: the map is not drawn");
        return;
    }
    mapRenderer->SetMap(_mapService->CurrentState());
}

void LevelManager::StartSession() {
    // With nothing stored the default of true makes this the first launch.
    if (PrefsService::GetBool(PrefIsFirstLaunch, true)) {
        PrefsService::SetBool(PrefIsFirstLaunch, false);
        // Saved before the event is sent, so an app that ends right after it does not count a
        // second first launch.
        PrefsService::SaveAndWait();
        Services::AnalyticsService::SendEvent(Constants::Events::FistOpen);
    }
    Services::AnalyticsService::SendEvent(Constants::Events::SessionStart);
    if (!PrefsService::GetBool(PrefIsAppReviewed, false)) {
        StartRoutine(&LevelManager::StartReviewTimer);
    }
    Porthex::Modules::Game::XGame::GameReady();
}

Engine::Task<> LevelManager::StartReviewTimer(Engine::Handle<LevelManager> self) {
    const int seconds = Services::ConfigService::Get<int>(Constants::ConfigKeys::AppReviewTime,
                                                          Constants::ConfigDefaults::AppReviewTime);
    co_await Engine::Delay(seconds);

    if (GameManager::Instance) GameManager::Instance->PauseGame(true);
    auto request = Porthex::Modules::AppReview::XAppReview::RequestReview();
    // The condition reads the request in this frame, which stays alive while the wait lasts.
    auto answered = Engine::WaitUntil([&request] { return request.IsCompleted(); });
    // The pause has set the time scale to zero, so this wait checks a condition and does not count
    // game time.
    co_await answered;

    bool reviewed = false;
    // A failed request must not escape: it would skip ResumeGame below and leave the game paused.
    try {
        reviewed = request.Result();
    } catch (const std::exception& e) {
        Engine::Log::Warning("Review request failed: {}", e.what());
    }
    // A false answer or a failure leaves the flag unset, so the next session starts the timer
    // again.
    if (reviewed) {
        PrefsService::SetBool(PrefIsAppReviewed, true);
        self->_playerService->Save();
    }
    if (GameManager::Instance) GameManager::Instance->ResumeGame();
}

void LevelManager::OnApplicationPause(bool paused) {
    // Returning to the foreground needs no save, and a level still starting or refused must not
    // write one.
    if (!paused || !_isInitialized || !_autoSaveService) return;
    try {
        _autoSaveService->SaveNow();
    } catch (const std::exception& e) {
        Engine::Log::Error("Save on going to the background failed: {}", e.what());
    }
}

void LevelManager::OnGUI() {
    if (!_refused) return;
    Engine::GuiStyle style;
    style.fontSize = 24.0f;
    style.alignment = Engine::TextAnchor::MiddleCenter;
    style.wordWrap = true;
    const auto width = static_cast<float>(Engine::Screen::width());
    const auto height = static_cast<float>(Engine::Screen::height());
    // The box is centred by fractions of the screen: at 1000 by 2000 it starts at (100, 700) and
    // measures 800 by 600, leaving 100 at each side and 700 above and below.
    Engine::ImmediateGui::Label({width * 0.1f, height * 0.35f, width * 0.8f, height * 0.3f},
                                Engine::Localization::Get(DataRefusedTerm), style);
}

// May run at any stage of the start-up, even before Start has created the services, hence the test
// before each step.
void LevelManager::OnDestroy() {
    if (_settingsSubscribed) SettingsService::OnSettingsUpdate.Unsubscribe(_settingsSubscription);
    if (_stateResetSubscribed && _mapService) _mapService->OnStateReset.Unsubscribe(_stateResetSubscription);
    _settingsSubscribed = _stateResetSubscribed = false;
    if (_visibilityManager) _visibilityManager->Destroy();
    if (_interactionService) _interactionService->Destroy();
    if (_autoSaveService) {
        // A failed save is logged here so that the exception does not leave the teardown.
        try {
            _autoSaveService->Destroy();
        } catch (const std::exception& e) {
            Engine::Log::Error("Last save of the level failed: {}", e.what());
        }
    }
}

}  // namespace Delvik::Systems::Managers
