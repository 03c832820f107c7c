/*
 * Checks how timer settings are resolved from remote config: a usable number wins, anything else
 * falls back to the default the caller passes, and a number outside the allowed range is pulled to
 * its nearest end with a warning. The remote values must be in place before a key is read, so each
 * test starts remote config first. The last test follows a value on into the autosave service and
 * measures the pace it sets there.
 */
#include "Delvik/Systems/Services/ConfigService.h"

#include "Delvik/Systems/Constants/ConfigDefaults.h"
#include "Delvik/Systems/Constants/ConfigKeys.h"
#include "Delvik/Systems/Services/AutoSaveService.h"
#include "Delvik/Systems/Services/ServicesFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
using namespace Delvik::Systems;
using Constants::ConfigDefaults;
using Constants::ConfigKeys;
using Services::ConfigService;

using ConfigServiceTest = Testing::ServicesFixture;

TEST_F(ConfigServiceTest, TimersReadTheRemoteValueOrTheCodedDefault) {
    ASSERT_TRUE(StartRemoteConfig({{"Inter_Timer", 45},
                                   {"Review_Timer", 0},
                                   {"Boost_Duration", -30},
                                   {"Boost_Banner_Duration", "soon"}}));
    // Keys absent from the remote set above also take the default, as the first two rows do with
    // 20 and 350.
    struct Case {
        const char* key;
        int defaultValue;
        int expected;
    };
    for (const auto& c : std::vector<Case>{
             {ConfigKeys::AutoSaveInterval, ConfigDefaults::AutoSaveInterval, 20},
             {ConfigKeys::AdsInterstitialDelay, ConfigDefaults::AdsInterstitialDelay, 350},
             {ConfigKeys::AdsInterstitialInterval, ConfigDefaults::AdsInterstitialInterval, 45},
             {ConfigKeys::AppReviewTime, ConfigDefaults::AppReviewTime, 300},             // zero
             {ConfigKeys::BoostDuration, ConfigDefaults::BoostDuration, 180},             // negative
             {ConfigKeys::BoostBannerDuration, ConfigDefaults::BoostBannerDuration, 60},  // not a number
         }) {
        EXPECT_EQ(ConfigService::Get(c.key, c.defaultValue), c.expected) << c.key;
    }
}

TEST_F(ConfigServiceTest, RemoteTimersOutsideTheirRangeAreClampedWithAWarning) {
    ASSERT_TRUE(StartRemoteConfig(
        {{"AutoSave_Timer", 1}, {"Inter_Timer", 999999}, {"Inter_Delay", 2147483647}, {"Review_Timer", 10}}));
    struct Case {
        const char* key;
        int expected;
        bool warned;
    };
    // The low value 1 is raised to 5 and both huge ones come down to 3600, while 10 lies inside
    // its range and passes without a warning.
    for (const auto& c : std::vector<Case>{{ConfigKeys::AutoSaveInterval, 5, true},
                                           {ConfigKeys::AdsInterstitialInterval, 3600, true},
                                           {ConfigKeys::AdsInterstitialDelay, 3600, true},
                                           {ConfigKeys::AppReviewTime, 10, false}}) {
        world.log().Clear();
        EXPECT_EQ(ConfigService::Get(c.key, 20), c.expected) << c.key;
        EXPECT_EQ(world.log().CountContaining(Engine::LogLevel::Warning, "is outside"), c.warned ? 1 : 0)
            << c.key;
    }
}

// Participants that only count their saves.
struct Counter : Services::AutoSaveService::IAutoSave {
    int saves = 0;
    void Save() override { ++saves; }
};

TEST_F(ConfigServiceTest, ARemoteAutosaveIntervalSetsThePaceOfTheLevel) {
    ASSERT_TRUE(StartRemoteConfig({{"AutoSave_Timer", 5}}));
    auto counter = std::make_shared<Counter>();
    Services::AutoSaveService autoSave;
    autoSave.RegisterService(counter);
    autoSave.Initialize();
    world.StepSeconds(4.9);
    EXPECT_EQ(counter->saves, 0);
    world.StepSeconds(0.2);
    EXPECT_EQ(counter->saves, 1);
    // The first pass came by 5.1 seconds; ten more reach 15.1, past the passes at 10 and 15, so
    // the count ends at 3.
    world.StepSeconds(10.0);
    EXPECT_EQ(counter->saves, 3);
}

}  // namespace
