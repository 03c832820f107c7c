#pragma once
// The level services' world: packaged data written by the test, storage ready over the test world's
// preferences, and a renderer stand-in on a scene object that records what it is asked to draw.
#include "Delvik/Systems/Data/DataFixture.h"
#include "Delvik/Systems/Rendering/IMapRenderer.h"
#include "Porthex/Core/Runtime/StaticState.h"
#include "Porthex/Modules/RemoteConfig/Runtime/XRemoteConfig.h"
#include "engine/Core/Json.h"
#include "engine/Core/StartupHooks.h"
#include "engine/Core/Time.h"
#include "sdk/Device/Profile.h"
#include "sdk/Device/Worker.h"
#include "support/TestWorld.h"

#include <string>
#include <string_view>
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
        // The SDK stand-in answers from its worker thread: let it finish before each frame.
        return world.StepUntil(
            [] {
                Sdk::Device::Worker::WaitIdle();
                return Porthex::Modules::RemoteConfig::Runtime::XRemoteConfig::IsInitialized();
            },
            120);
    }
    // Device services on a device whose system language is `systemLanguage`.
    void StartPlatform(const std::string& systemLanguage) {
        Sdk::Device::Profile::Set({{"systemLanguage", systemLanguage}});
        RunStartupHook("XPlatform_Init");
    }

    // Every facade and stand-in back at process start, through the resets each one registers.
    static void ResetPackage() { Porthex::Core::Runtime::StaticState::ResetAllForTests(); }

    static void RunStartupHook(std::string_view name) {
        for (const auto& hook : Engine::StartupHooks::All()) {
            if (hook.name == name) hook.run();
        }
    }

    TestWorld world;
    RecordingMapRenderer* renderer = nullptr;
};

}  // namespace Testing
