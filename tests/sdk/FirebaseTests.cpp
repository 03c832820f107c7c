#include "SdkTest.h"

#include "engine/Core/MainThread.h"
#include "sdk/Firebase/App.h"

#include <cmath>

using namespace Sdk::Firebase;
using namespace Sdk::Firebase::RemoteConfig;
using Sdk::Device::Profile;

namespace {

class FirebaseTest : public Testing::SdkTest {};

TEST(FirebaseConfigValue, ViewsParseTheTextOrFail) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> asLong;
        std::optional<double> asDouble;
        std::optional<bool> asBool;
    };
    // An empty optional means that the view must throw. 4294967316 is 2^32 + 20, so a value cut to
    // 32 bits would show up as 20. The twenty nines do not fit in 64 bits, so LongValue throws
    // while DoubleValue rounds to 1e20. Text with a numeric start, such as 12abc, is no number,
    // and the empty text is false but neither kind of number.
    const Case cases[] = {
        {"42", 42, 42.0, std::nullopt},
        {"4294967316", 4294967316LL, 4294967316.0, std::nullopt},
        {"-7", -7, -7.0, std::nullopt},
        {"abc", std::nullopt, std::nullopt, std::nullopt},
        {"1.5", std::nullopt, 1.5, std::nullopt},
        {"12abc", std::nullopt, std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt, false},
        {"1", 1, 1.0, true},
        {"TRUE", std::nullopt, std::nullopt, true},
        {"off", std::nullopt, std::nullopt, false},
        {"99999999999999999999", std::nullopt, 1e20, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const ConfigValue v(c.text, ValueSource::RemoteValue);
        EXPECT_EQ(v.StringValue(), c.text);
        if (c.asLong) {
            EXPECT_EQ(v.LongValue(), *c.asLong);
        } else {
            EXPECT_THROW(v.LongValue(), FormatException);
        }
        if (c.asDouble) {
            EXPECT_DOUBLE_EQ(v.DoubleValue(), *c.asDouble);
        } else {
            EXPECT_THROW(v.DoubleValue(), FormatException);
        }
        if (c.asBool) {
            EXPECT_EQ(v.BooleanValue(), *c.asBool);
        } else {
            EXPECT_THROW(v.BooleanValue(), FormatException);
        }
    }
}

TEST_F(FirebaseTest, ActivatedValuesOverrideDefaultsAndBothAreKnownKeys) {
    Profile::Set({{"firebase", {{"remote", {{"Inter_Timer", 45}, {"Name", "abc"}, {"On", true}}}}}});
    auto& rc = FirebaseRemoteConfig::DefaultInstance();
    auto defaults = rc.SetDefaultsAsync({{"Inter_Timer", "90"}, {"AutoSave_Timer", "20"}});
    Settle();
    ASSERT_TRUE(defaults.IsCompletedSuccessfully());
    // The profile's 45 stays out of sight until it has been fetched and activated; up to then the
    // default of 90 stands.
    EXPECT_EQ(rc.GetValue("Inter_Timer").Source(), ValueSource::DefaultValue);

    auto fetch = rc.FetchAndActivateAsync();
    Settle();
    ASSERT_TRUE(fetch.IsCompletedSuccessfully());
    EXPECT_TRUE(fetch.Result());
    EXPECT_EQ(rc.Keys(), (std::set<std::string>{"AutoSave_Timer", "Inter_Timer", "Name", "On"}));
    EXPECT_EQ(rc.GetValue("Inter_Timer").LongValue(), 45);
    EXPECT_EQ(rc.GetValue("Inter_Timer").Source(), ValueSource::RemoteValue);
    EXPECT_EQ(rc.GetValue("AutoSave_Timer").LongValue(), 20);
    EXPECT_EQ(rc.GetValue("Name").StringValue(), "abc");
    EXPECT_TRUE(rc.GetValue("On").BooleanValue());
    // A key found in neither set still answers with a value, and its source is what tells it from
    // a real one.
    EXPECT_EQ(rc.GetValue("Missing").Source(), ValueSource::StaticValue);
}

TEST_F(FirebaseTest, OperationsFinishOnTheWorkerAndResumeAwaitersOnTheMainThreadNextFrame) {
    struct Probe {
        // The coroutine keeps copies of the two pointers; what they point at are locals of the
        // test, which live past the Step that resumes it.
        static Engine::Task<> Run(bool* resumedOnMain, bool* done) {
            co_await FirebaseRemoteConfig::DefaultInstance().SetConfigSettingsAsync({0, 1000});
            *resumedOnMain = Engine::MainThread::IsMainThread();
            *done = true;
        }
    };
    bool onMain = false, done = false;
    auto task = Probe::Run(&onMain, &done);
    Sdk::Device::Worker::WaitIdle();
    EXPECT_FALSE(done);  // finished on the worker, but the awaiter waits for the main thread's queue
    world.Step();
    EXPECT_TRUE(done);
    EXPECT_TRUE(onMain);
    EXPECT_EQ(FirebaseRemoteConfig::DefaultInstance().Settings().MinimumFetchIntervalInMilliseconds, 1000u);
}

TEST_F(FirebaseTest, FetchOutcomesFollowTheProfile) {
    struct Case {
        const char* fetch;
        bool succeeds;
    };
    for (const auto& c : {Case{"ok", true}, Case{"fail", false}, Case{"never", false}}) {
        SCOPED_TRACE(c.fetch);
        // Forgets what the case before activated; otherwise the key from the ok case could still
        // be counted when fail and never expect none.
        ResetSdk();
        Profile::Set(
            {{"firebase", {{"fetch", c.fetch}, {"defaultFetchTimeoutMs", 20}, {"remote", {{"k", 1}}}}}});
        auto fetch = FirebaseRemoteConfig::DefaultInstance().FetchAndActivateAsync();
        // The clock moves by the same 20 ms as defaultFetchTimeoutMs, which is what ends the never
        // case. The other two finish within the same wait.
        Settle(20);  // the time-out
        ASSERT_TRUE(fetch.IsCompleted());
        EXPECT_EQ(fetch.IsCompletedSuccessfully(), c.succeeds);
        if (!c.succeeds) {
            // The failure travels inside the task: the call itself returns normally, and the
            // exception comes out when the result is asked for.
            EXPECT_THROW(fetch.Result(), FirebaseException);
        }
        EXPECT_EQ(FirebaseRemoteConfig::DefaultInstance().Keys().count("k"), c.succeeds ? 1u : 0u);
    }
}

TEST_F(FirebaseTest, TheDependencyCheckAnswersTheProfilesStatusOrFails) {
    Profile::Set({{"firebase", {{"dependencyStatus", "UnavailableUpdating"}}}});
    auto status = FirebaseApp::CheckAndFixDependenciesAsync();
    EXPECT_FALSE(status.IsCompleted());
    Settle();
    EXPECT_EQ(status.Result(), DependencyStatus::UnavailableUpdating);

    Profile::Set({{"firebase", {{"checkFails", true}}}});
    // The same holds here, so the call stands outside the EXPECT_THROW and the throw is expected
    // from Result alone.
    auto failing = FirebaseApp::CheckAndFixDependenciesAsync();
    Settle();
    EXPECT_THROW(failing.Result(), FirebaseException);
}

}  // namespace
