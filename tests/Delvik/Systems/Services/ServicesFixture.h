#pragma once
// The level services' world: packaged data written by the test, storage ready over the test world's
// preferences, and a renderer stand-in on a scene object that records what it is asked to draw.
#include "Delvik/Systems/Data/DataFixture.h"
#include "Delvik/Systems/Rendering/IMapRenderer.h"
#include "Porthex/Dependencies/Firebase/Mobile/Runtime/FirebaseInit.h"
#include "Porthex/Modules/Platform/XPlatform.h"
#include "Porthex/Modules/RemoteConfig/Runtime/XRemoteConfig.h"
#include "Porthex/Modules/Storage/XStorage.h"
#include "engine/Core/Json.h"
#include "engine/Core/StartupHooks.h"
#include "engine/Core/Time.h"
#include "sdk/Device/Profile.h"
#include "sdk/Device/Worker.h"
#include "sdk/Firebase/RemoteConfig.h"
#include "support/TestWorld.h"

#include <chrono>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace Testing {

class RecordingMapRenderer : public Delvik::Systems::Rendering::IMapRenderer {
public:
    struct Replaced {
        int depth, x, y;
        std::string typeId;  // "" when no type was given
        Delvik::Systems::Data::Models::BlockState state;
    };
    std::vector<Replaced> replaced;

    void SetMap(std::shared_ptr<const Delvik::Systems::Data::Models::MapState>) override {}
    void SetVisibleDepthRange(int, int) override {}
    void ReplaceBlock(int depth, int x, int y,
                      std::shared_ptr<const Delvik::Systems::Data::Models::BlockType> type,
                      const Delvik::Systems::Data::Models::BlockState& state) override {
        replaced.push_back({depth, x, y, type ? type->id : "", state});
    }
    void RemoveBlock(int, int, int) override {}
    std::optional<Delvik::Systems::Data::Models::Cell> GetColliderPosition(
        const Engine::BoxCollider&) const override {
        return std::nullopt;
    }
    void PulseBlock(int, int, int, float, float) override {}
    void HighlightBlock(int, int, int, glm::vec4, float) override {}
    void HighlightBlocks(const std::vector<Delvik::Systems::Data::Models::Cell>&, glm::vec4, float) override {
    }
    void FallBlock(int, int, int, int) override {}
};

class ServicesFixture : public DataFixture {
protected:
    // Reads the data files the test writes, or with `packagedData` the game's own.
    explicit ServicesFixture(bool packagedData = false) {
        Engine::Resources::SetRoot(
            packagedData ? Engine::Resources::FindDefaultRoot(std::filesystem::current_path()) : root());
        ResetPackage();
        RunStartupHook("XStorage_Init");
        renderer = world.scene().CreateObject("MapRenderer").AddComponent<RecordingMapRenderer>();
    }
    ~ServicesFixture() override {
        ResetPackage();
        Engine::Time::SetTimeScale(1.0f);
    }

    // Remote configuration started on a device whose remote values are `remote`; answers once ready.
    bool StartRemoteConfig(Engine::Json remote) {
        Sdk::Device::Profile::Set({{"firebase", {{"remote", std::move(remote)}}}});
        RunStartupHook("FirebaseInit_Init");
        RunStartupHook("XRemoteConfig_Init");
        // The SDK stand-in answers from its worker thread: give it real time, not only frames.
        return world.StepUntil(
            [] {
                if (Porthex::Modules::RemoteConfig::Runtime::XRemoteConfig::IsInitialized()) return true;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                return false;
            },
            5000);
    }
    // Device services on a device whose system language is `systemLanguage`.
    void StartPlatform(const std::string& systemLanguage) {
        Sdk::Device::Profile::Set({{"systemLanguage", systemLanguage}});
        RunStartupHook("XPlatform_Init");
    }

    static void ResetPackage() {
        Sdk::Device::Worker::ResetForTests();
        Sdk::Device::Profile::Reset();
        Sdk::Firebase::RemoteConfig::FirebaseRemoteConfig::ResetForTests();
        Porthex::Dependencies::Firebase::Mobile::Runtime::FirebaseInit::ResetForTests();
        Porthex::Modules::RemoteConfig::Runtime::XRemoteConfig::ResetForTests();
        Porthex::Modules::Platform::XPlatform::ResetForTests();
        Porthex::Modules::Storage::XStorage::ResetForTests();
    }

    static void RunStartupHook(std::string_view name) {
        for (const auto& hook : Engine::StartupHooks::All()) {
            if (hook.name == name) hook.run();
        }
    }

    TestWorld world;
    RecordingMapRenderer* renderer = nullptr;
};

}  // namespace Testing
