#include "Porthex/Services/ServicesTest.h"

#include "Porthex/Dependencies/Firebase/Mobile/Runtime/FirebaseInit.h"
#include "Porthex/Modules/RemoteConfig/Runtime/XRemoteConfig.h"

#include "engine/Core/Resources.h"
#include "sdk/Firebase/RemoteConfig.h"

#include <fstream>
#include <string>
#include <vector>

using Engine::LogLevel;
using Porthex::Dependencies::Firebase::Mobile::Runtime::FirebaseInit;
using Porthex::Modules::RemoteConfig::Runtime::XRemoteConfig;

namespace {

class RemoteConfigTest : public Testing::ServicesTest {
protected:
    bool Ready() {
        return PumpUntil([] { return XRemoteConfig::IsInitialized(); });
    }
};

TEST_F(RemoteConfigTest, NotReadyWhenTheSceneLoadsAndReadyOnALaterFrame) {
    RunStartupHooks();
    EXPECT_FALSE(XRemoteConfig::IsInitialized());
    Sdk::Device::Worker::WaitIdle();
    world.Step();
    EXPECT_FALSE(XRemoteConfig::IsInitialized());  // the check is through; settings, defaults, fetch follow
    EXPECT_TRUE(FirebaseInit::IsInitialized());
    ASSERT_TRUE(Ready());
    EXPECT_EQ(world.log().Count(LogLevel::Error) + world.log().Count(LogLevel::Unhandled), 0);
}

// The SDK gets its settings (a minimum fetch interval of one second, the SDK's own fetch time-out),
// then the packaged defaults, then one fetch: a key without a remote value reads as its default.
TEST_F(RemoteConfigTest, SettingsThenDefaultsThenOneFetch) {
    RunStartupHooks();
    ASSERT_TRUE(Ready());
    const auto& sdk = Sdk::Firebase::RemoteConfig::FirebaseRemoteConfig::DefaultInstance();
    EXPECT_EQ(sdk.Calls(), (std::vector<std::string>{"settings", "defaults", "fetch"}));
    EXPECT_EQ(sdk.Settings().MinimumFetchIntervalInMilliseconds, 1000u);
    EXPECT_EQ(sdk.Settings().FetchTimeoutInMilliseconds, 0u);
    Pump(60);
    EXPECT_EQ(sdk.Calls().size(), 3u);
}

// However start-up goes, remote configuration becomes ready, and a timer reads as its remote value or
// else as its packaged default: the level can always start.
TEST_F(RemoteConfigTest, EveryStartUpOutcomeEndsReadyOnRemoteOrPackagedValues) {
    struct Case {
        const char* name;
        Engine::Json firebase;
        const char* logged;  // an error line that says what went wrong, or nullptr
        int interDelay;
    };
    const Case cases[] = {
        {"fetch ok", {{"remote", {{"Inter_Delay", 120}}}}, nullptr, 120},
        {"fetch fails",
         {{"fetch", "fail"}, {"remote", {{"Inter_Delay", 120}}}},
         "Remote config fetch failed",
         350},
        {"fetch never answers", {{"fetch", "never"}, {"defaultFetchTimeoutMs", 20}}, "timed out", 350},
        {"dependencies unavailable",
         {{"dependencyStatus", "UnavailableMissing"}, {"remote", {{"Inter_Delay", 120}}}},
         "Could not resolve all Firebase dependencies: UnavailableMissing",
         120},
        {"dependency check fails",
         {{"checkFails", true}},
         "Could not resolve all Firebase dependencies",
         350},
        {"settings refused",
         {{"setupFails", true}, {"remote", {{"Inter_Delay", 120}}}},
         "could not start",
         350},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NextCase();
        Device({{"firebase", c.firebase}});
        RunStartupHooks();
        ASSERT_TRUE(Ready());
        EXPECT_EQ(XRemoteConfig::Get<std::int32_t>("Inter_Delay", 350), c.interDelay);
        EXPECT_EQ(XRemoteConfig::Get<std::int32_t>("AutoSave_Timer", 99), 20);
        if (c.logged) {
            EXPECT_EQ(world.log().CountContaining(LogLevel::Error, c.logged), 1);
        } else {
            EXPECT_EQ(world.log().Count(LogLevel::Error), 0);
        }
        EXPECT_EQ(world.log().Count(LogLevel::Unhandled), 0);
    }
}

class RemoteConfigValuesTest : public RemoteConfigTest {
protected:
    RemoteConfigValuesTest() : _previousRoot(Engine::Resources::Root()) {
        const auto root = world.dataFolder() / "assets";
        std::filesystem::create_directories(root / "Resources/Porthex");
        std::ofstream(root / "Resources/Porthex/RemoteConfigDefaults.json") << R"({"flags": [
            {"Name": "Packaged", "DefaultValue": "20"},
            {"Name": "Twice", "DefaultValue": "1"},
            {"Name": "Twice", "DefaultValue": "2"},
            {"Name": "Word", "DefaultValue": "abc"},
            {"Name": "Flag", "DefaultValue": "true"}]})";
        Engine::Resources::SetRoot(root);
    }
    ~RemoteConfigValuesTest() override { Engine::Resources::SetRoot(_previousRoot); }

    void Start(bool withProvider) {
        Device(
            {{"firebase",
              {{"setupFails", !withProvider},
               {"remote", {{"Remote", 42}, {"Text", "abc"}, {"Wide", 4294967316LL}, {"Huge", "1e300"}}}}}});
        RunStartupHooks();
        ASSERT_TRUE(Ready());
    }

private:
    std::filesystem::path _previousRoot;
};

TEST_F(RemoteConfigValuesTest, IntegerReadsAnswerTheValueOrTheCallersDefault) {
    struct Case {
        const char* key;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"Remote", 42},   {"Text", -1},  // remote text abc
        {"Wide", -1},                    // 2^32 + 20 is not a 32-bit value
        {"Packaged", 20},                // packaged only
        {"Nowhere", -1},  {"Twice", 2},  // the later flag of the same name
    };
    Start(true);
    world.log().Clear();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(XRemoteConfig::Get<std::int32_t>(c.key, -1), c.expected);
    }
    EXPECT_EQ(XRemoteConfig::Get<std::int64_t>("Wide", -1), 4294967316LL);
    // A double past the float range reads as the caller's default as a float, not as infinity.
    EXPECT_EQ(XRemoteConfig::Get<float>("Huge", -1.0f), -1.0f);
    EXPECT_EQ(XRemoteConfig::Get<double>("Huge", -1.0), 1e300);
    EXPECT_EQ(XRemoteConfig::Get<float>("Remote", -1.0f), 42.0f);
    EXPECT_EQ(XRemoteConfig::Get<std::string>("Remote", ""), "42");
    EXPECT_TRUE(XRemoteConfig::Get<bool>("Flag", false));
    EXPECT_EQ(XRemoteConfig::Get<std::vector<int>>("Remote", {7}), std::vector<int>{7});  // unsupported type
    EXPECT_TRUE(world.log().Lines().empty());
}

TEST_F(RemoteConfigValuesTest, WithoutTheServiceThePackagedDefaultsAnswer) {
    Start(false);
    world.log().Clear();
    EXPECT_EQ(XRemoteConfig::Get<std::int32_t>("Remote", -1), -1);  // never fetched
    EXPECT_EQ(XRemoteConfig::Get<std::int32_t>("Packaged", -1), 20);
    EXPECT_EQ(XRemoteConfig::Get<std::int32_t>("Twice", -1), 2);
    EXPECT_EQ(XRemoteConfig::Get<std::string>("Word", ""), "abc");
    EXPECT_TRUE(world.log().Lines().empty());
    // A packaged default that does not convert is the caller's default, with a warning, never a throw.
    EXPECT_EQ(XRemoteConfig::Get<std::int32_t>("Word", -1), -1);
    EXPECT_EQ(world.log().CountContaining(LogLevel::Warning, "Word"), 1);
}

}  // namespace
