#pragma once
// The level's composition root: creates the seven level services at its first frame, waits for remote
// configuration and storage, loads and wires them, starts the session, and hands the services out.
// Components that need the level find it with FindOnScene (or WaitForLevel) and take the services only
// once IsInitialized is true.
#include "Delvik/Systems/Constants/SettingsKeys.h"
#include "Delvik/Systems/Interaction/ILevelManager.h"
#include "engine/Core/Component.h"
#include "engine/Core/Event.h"
#include "engine/Core/Handle.h"
#include "engine/Core/Task.h"
#include "engine/UI/ImmediateGui.h"

#include <memory>
#include <string_view>

namespace Engine {
class Scene;
}

namespace Delvik::Systems::Rendering {
class IMapRenderer;
class CameraController;
}  // namespace Delvik::Systems::Rendering

namespace Delvik::Systems::Services {
class MapService;
class InstrumentsService;
class PlayerService;
class BoostersService;
class AutoSaveService;
}  // namespace Delvik::Systems::Services

namespace Delvik::Systems::Interaction {
class MapInteractionService;
}

namespace Delvik::Systems::Managers {

class MapVisibilityManager;

// The instruments and the block interactors know it through Interaction::ILevelManager.
class LevelManager : public Interaction::ILevelManager, public Engine::ImmediateGuiClient {
public:
    // How long the level waits for remote configuration (real seconds) before it starts on the
    // packaged defaults; the fetched values then serve the next start.
    static constexpr double RemoteConfigWaitSeconds = 5.0;
    static constexpr const char* DataRefusedTerm = "key_data_damaged";
    static constexpr const char* PrefIsFirstLaunch = "is_first_launch";
    static constexpr const char* PrefIsAppReviewed = "is_app_reviewed";

    // The failures of a search that finds no level: the game systems' and the screens' wording.
    static constexpr const char* NotFoundMessage = "no LevelManager found on scene";
    static constexpr const char* NotFoundMessageUi = "No LevelManager found on scene";

    // Scene-set.
    Engine::Handle<Rendering::IMapRenderer> mapRenderer;
    Engine::Handle<Rendering::CameraController> cameraController;

    LevelManager();
    ~LevelManager() override;

    // False until the start-up has finished; never goes back to false.
    bool IsInitialized() const override { return _isInitialized; }

    // Set once, by the start-up, before its waits; empty until then.
    const std::shared_ptr<Services::MapService>& MapService() const override { return _mapService; }
    const std::shared_ptr<MapVisibilityManager>& VisibilityManager() const { return _visibilityManager; }
    const std::shared_ptr<Interaction::MapInteractionService>& InteractionService() const override {
        return _interactionService;
    }
    const std::shared_ptr<Services::InstrumentsService>& InstrumentsService() const override {
        return _instrumentsService;
    }
    const std::shared_ptr<Services::PlayerService>& PlayerService() const override { return _playerService; }
    const std::shared_ptr<Services::BoostersService>& BoostersService() const override {
        return _boostersService;
    }
    const std::shared_ptr<Services::AutoSaveService>& AutoSaveService() const { return _autoSaveService; }

    // The scene's level; throws std::runtime_error(failureMessage) when there is none.
    static LevelManager& FindOnScene(const Engine::Scene& scene,
                                     std::string_view failureMessage = NotFoundMessage);
    // Finds the level at once (failing as FindOnScene does), then waits, checking once per frame, until
    // it is initialised. Cancelled with the caller's routine; a level destroyed meanwhile cancels it too.
    static Engine::Task<Engine::Handle<LevelManager>> WaitForLevel(
        const Engine::Scene& scene, std::string_view failureMessage = NotFoundMessage);

    // True when the packaged data would damage the save: the level did not start and writes nothing.
    bool IsRefused() const { return _refused; }

protected:
    void Start() override;
    void OnDestroy() override;
    // Going to the background saves everything and waits for the file: the OS may kill the app there.
    void OnApplicationPause(bool paused) override;
    void OnGUI() override;

private:
    static Engine::Task<> InitializeServices(Engine::Handle<LevelManager> self);
    void LoadAndWire();
    void SetupSetting(Constants::SettingsKeys key);
    void SetupMap();
    void StartSession();
    static Engine::Task<> StartReviewTimer(Engine::Handle<LevelManager> self);

    bool _isInitialized = false;
    bool _refused = false;
    std::shared_ptr<Services::MapService> _mapService;
    std::shared_ptr<MapVisibilityManager> _visibilityManager;
    std::shared_ptr<Interaction::MapInteractionService> _interactionService;
    std::shared_ptr<Services::InstrumentsService> _instrumentsService;
    std::shared_ptr<Services::PlayerService> _playerService;
    std::shared_ptr<Services::BoostersService> _boostersService;
    std::shared_ptr<Services::AutoSaveService> _autoSaveService;
    Engine::SubscriptionToken _settingsSubscription = 0;
    Engine::SubscriptionToken _stateResetSubscription = 0;
    bool _settingsSubscribed = false;
    bool _stateResetSubscribed = false;
};

}  // namespace Delvik::Systems::Managers
