#pragma once
// A level's world over the game's packaged data: the scene's managers, a renderer stand-in that notes
// each map it is handed, analytics recorded with the flushed "is_first_launch" of each moment, and
// remote configuration and the review started on a scripted device when the test says so.
#include "Delvik/Systems/Managers/AudioManager.h"
#include "Delvik/Systems/Managers/GameManager.h"
#include "Delvik/Systems/Managers/LevelManager.h"
#include "Delvik/Systems/Managers/VibrationManager.h"
#include "Delvik/Systems/Services/ServicesFixture.h"
#include "Porthex/Modules/Analytics/XAnalytics.h"
#include "Porthex/Modules/AppReview/XAppReview.h"
#include "engine/Core/Json.h"
#include "sdk/Device/Profile.h"
#include "sdk/Device/Worker.h"

#include "engine/Core/Prefs.h"

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Testing {

class MapRecorder : public RecordingMapRenderer {
public:
    std::vector<std::shared_ptr<const Delvik::Systems::Data::Models::MapState>> maps;
    void SetMap(std::shared_ptr<const Delvik::Systems::Data::Models::MapState> map) override {
        maps.push_back(std::move(map));
    }
};

// Each event with the flushed "is_first_launch" of the moment it went out.
class FlushAwareAnalytics : public Porthex::Modules::Analytics::IAnalyticsProvider {
public:
    struct Sent {
        std::string name;
        Porthex::Modules::Analytics::AnalyticsArgs args;
        Engine::Json flushedFirstLaunch;
    };
    explicit FlushAwareAnalytics(std::function<Engine::Json()> readFlushed)
        : _readFlushed(std::move(readFlushed)) {}
    std::vector<Sent> sent;

    Engine::Task<> Init() override { co_return; }
    void Send(std::string_view eventName) override { Send(eventName, {}); }
    void Send(std::string_view eventName, const Porthex::Modules::Analytics::AnalyticsArgs& args) override {
        sent.push_back({std::string(eventName), args, _readFlushed()});
    }
    void SendAdRevenue(const Porthex::Modules::Ads::AdRevenue&) override {}
    void SetUserProperty(std::string_view, std::string_view) override {}

private:
    std::function<Engine::Json()> _readFlushed;
};

class LevelFixture : public ServicesFixture {
protected:
    using LevelManager = Delvik::Systems::Managers::LevelManager;

    LevelFixture() : ServicesFixture(true) {
        Porthex::Modules::Analytics::XAnalytics::ResetForTests();
        Porthex::Modules::Analytics::XAnalytics::InitWith({analytics}).Forget();
        auto& managers = world.scene().CreateObject("Managers");
        game = managers.AddComponent<Delvik::Systems::Managers::GameManager>();
        audio = managers.AddComponent<Delvik::Systems::Managers::AudioManager>();
        vibration = managers.AddComponent<Delvik::Systems::Managers::VibrationManager>();
        mapRecorder = world.scene().CreateObject("MapRenderer").AddComponent<MapRecorder>();
    }
    // The level's flows and its last save run while the package is still up.
    ~LevelFixture() override {
        world.runtime().Shutdown();
        Porthex::Modules::Analytics::XAnalytics::ResetForTests();
    }

    LevelManager& AddLevel() {
        auto* level = world.scene().CreateObject("Level").AddComponent<LevelManager>();
        level->mapRenderer = mapRecorder;
        return *level;
    }
    void DestroyLevel(LevelManager& level) {
        Engine::Destroy(level.sceneObject());
        world.Step();
    }

    // Remote configuration (with `remote` values) and the review on a device scripted by `playReview`.
    bool StartServices(Engine::Json remote = Engine::Json::object(),
                       Engine::Json playReview = Engine::Json::object()) {
        Sdk::Device::Profile::Set(
            {{"firebase", {{"remote", std::move(remote)}}}, {"playReview", std::move(playReview)}});
        RunStartupHook("FirebaseInit_Init");
        RunStartupHook("XRemoteConfig_Init");
        RunStartupHook("XAppReview_Init");
        return PumpUntil([] {
            return Porthex::Modules::RemoteConfig::Runtime::XRemoteConfig::IsInitialized() &&
                   Porthex::Modules::AppReview::XAppReview::IsInitialized();
        });
    }

    // Frames, each after the SDK worker has finished what it holds.
    template <typename F>
    bool PumpUntil(F&& condition, int maxFrames = 600) {
        return world.StepUntil(
            [&] {
                Sdk::Device::Worker::WaitIdle();
                return condition();
            },
            maxFrames);
    }
    // Whole frames of `delta` until `seconds` of unscaled time have passed.
    void PumpSeconds(double seconds, float delta = 0.25f) {
        const int frames = static_cast<int>(seconds / delta + 0.5);
        for (int i = 0; i < frames; ++i) {
            Sdk::Device::Worker::WaitIdle();
            world.Step(1, delta);
        }
    }

    std::vector<std::string> EventNames() const {
        std::vector<std::string> names;
        for (const auto& e : analytics->sent) names.push_back(e.name);
        return names;
    }

    // What a fresh process would read: the flushed file, untouched by writes not yet flushed.
    Engine::Json OnDisk(const std::string& key) const {
        Engine::Prefs::WaitForBackgroundSave();
        std::ifstream in(world.dataFolder() / "prefs.json");
        if (!in) return nullptr;
        const auto json = Engine::Json::parse(in, nullptr, false);
        if (json.is_discarded() || !json.contains("values") || !json["values"].contains(key)) return nullptr;
        return json["values"][key]["value"];
    }

    std::shared_ptr<FlushAwareAnalytics> analytics =
        std::make_shared<FlushAwareAnalytics>([this] { return OnDisk(LevelManager::PrefIsFirstLaunch); });
    Delvik::Systems::Managers::GameManager* game = nullptr;
    Delvik::Systems::Managers::AudioManager* audio = nullptr;
    Delvik::Systems::Managers::VibrationManager* vibration = nullptr;
    MapRecorder* mapRecorder = nullptr;
};

}  // namespace Testing
