/*
 * Pins down how the device profile turns JSON into values: what cannot be used reads as the
 * caller's fallback, and latencies are clamped. Each test starts from the reset in SdkTest, then
 * gives the profile through Set or a file in the world's data folder. The last test turns to the
 * worker, whose due times follow the test clock.
 */
#include "SdkTest.h"

#include "engine/Core/MainThread.h"
#include "engine/Core/Resources.h"

#include <fstream>
#include <mutex>

using Sdk::Device::Profile;

namespace {

class DeviceProfileTest : public Testing::SdkTest {
protected:
    std::filesystem::path Write(const std::string& name, const std::string& text) {
        const auto file = world.dataFolder() / name;
        // The stream is a temporary, so the text is flushed and the file closed before the path is
        // returned to be loaded.
        std::ofstream(file) << text;
        return file;
    }
};

TEST_F(DeviceProfileTest, AFileThatCannotBeTakenIsLoggedAndTheBuiltInDeviceStands) {
    // Set once, ahead of the loop: the first failed load already drops it, so the later cases
    // start without an apiLevel.
    Profile::Set({{"android", {{"apiLevel", 21}}}});
    struct Case {
        const char* name;
        const char* text;  // nullptr: no file at all
    };
    for (const auto& c :
         {Case{"missing.json", nullptr}, Case{"array.json", "[1, 2]"}, Case{"broken.json", "{ \"a\": "}}) {
        SCOPED_TRACE(c.name);
        // Without this the count of 1 below would also see the error lines of earlier cases.
        world.log().Clear();
        const auto file = c.text ? Write(c.name, c.text) : world.dataFolder() / c.name;
        EXPECT_FALSE(Profile::LoadFile(file));
        EXPECT_EQ(world.log().Count(Engine::LogLevel::Error), 1);
        EXPECT_EQ(Profile::GetInt("android", "apiLevel", 33), 33);  // not the earlier profile's 21
    }
}

TEST_F(DeviceProfileTest, AValueOfTheWrongTypeWarnsAndReadsAsTheFallback) {
    ASSERT_TRUE(Profile::LoadFile(Write("d.json", R"({"android": {"apiLevel": "thirty"}, "firebase": 5})")));
    EXPECT_EQ(Profile::GetInt("android", "apiLevel", 33), 33);
    EXPECT_EQ(world.log().CountContaining(Engine::LogLevel::Warning, "android.apiLevel"), 1);
    // A section that is not an object holds nothing.
    EXPECT_EQ(Profile::GetString("firebase", "fetch", "ok"), "ok");
}

TEST_F(DeviceProfileTest, LatenciesAreHeldToAMinuteSoNoProfileCanHangStartUp) {
    Profile::Set(Engine::Json{{"firebase", {{"latencyMs", 1'000'000'000'000'000LL}}},
                              {"playReview", {{"latencyMs", -5}}},
                              {"appLovin", {{"loadLatencyMs", 250}}}});
    EXPECT_EQ(Profile::GetDurationMs("firebase", "latencyMs", 0), Profile::MaxLatencyMs);
    EXPECT_EQ(Profile::GetDurationMs("playReview", "latencyMs", 0), 0);
    EXPECT_EQ(Profile::GetDurationMs("appLovin", "loadLatencyMs", 0), 250);
    // Two warnings for three values: the huge one is cut to the maximum and -5 is raised to 0,
    // while 250 passes unchanged.
    EXPECT_EQ(world.log().CountContaining(Engine::LogLevel::Warning, "is outside 0 .. 60000"), 2);
}

TEST_F(DeviceProfileTest, ThePackagedDefaultLoadsAndNamesAnAndroidDevice) {
    ASSERT_TRUE(Profile::LoadDefault(world.dataFolder()));
    EXPECT_EQ(Profile::Platform(), "Android");
    EXPECT_EQ(Profile::GetString("firebase", "dependencyStatus", ""), "Available");
    EXPECT_GE(Profile::GetInt("android", "apiLevel", 0), 26);
    EXPECT_EQ(world.log().Count(Engine::LogLevel::Warning), 0);
}

TEST_F(DeviceProfileTest, WorkerJobsRunOffTheMainThreadInDueOrder) {
    std::vector<int> order;
    std::mutex m;
    bool offMain = true;
    for (auto [id, delay] : {std::pair{1, 30}, {2, 0}, {3, 10}}) {
        // The id is captured by value because the loop variable is gone when a delayed job runs;
        // the locals taken by reference outlive the waits below.
        Sdk::Device::Worker::Post(
            [&, id] {
                std::lock_guard lock(m);
                order.push_back(id);
                offMain = offMain && !Engine::MainThread::IsMainThread();
            },
            delay);
    }
    // At 10 ms the delays of 0 and 10 are due; 20 ms more reaches the 30 of the job that was
    // posted first.
    Elapse(10);
    EXPECT_EQ(order, (std::vector<int>{2, 3})) << "only what is due by the test clock";
    Elapse(20);
    EXPECT_EQ(order, (std::vector<int>{2, 3, 1}));
    EXPECT_TRUE(offMain);
}

}  // namespace
