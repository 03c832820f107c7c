/*
 * Checks the platform facade on a scripted Android device: vibration, language and the mobile
 * flag. A profile chooses the API level, the vibrator and the system language; start-up then
 * connects the facade, and the desktop device records which services were asked for and which
 * vibrations arrived. Before start-up, or when it fails, calls must stay harmless.
 */
#include "Porthex/Services/ServicesTest.h"

#include "Porthex/Modules/Platform/XPlatform.h"

#include "sdk/Android/DesktopDevice.h"

using Engine::LogLevel;
using Porthex::Modules::Platform::XPlatform;
using Sdk::Android::DesktopDevice;

namespace {

class PlatformTest : public Testing::ServicesTest {
protected:
    void Start(Engine::Json android) {
        Device({{"android", std::move(android)}, {"systemLanguage", "Russian"}});
        RunStartupHooks();
        // Start-up needs this frame to finish before the tests read IsInitialized.
        Pump(1);
    }
};

TEST_F(PlatformTest, BeforeStartUpNothingAnswers) {
    EXPECT_EQ(XPlatform::GetLanguage(), std::nullopt);
    EXPECT_FALSE(XPlatform::IsVibrationSupport());
    EXPECT_FALSE(XPlatform::IsMobile());
    XPlatform::Vibrate(20);
    XPlatform::RequestFullscreen();
    // Without a provider the Vibrate call above is dropped before it reaches the device.
    EXPECT_TRUE(DesktopDevice::Vibrations().empty());
}

TEST_F(PlatformTest, VibrationTakesTheRoadOfTheApiLevel) {
    struct Case {
        int api;
        std::int64_t duration;
        const char* service;
        std::optional<std::int32_t> amplitude;  // the one-shot effect's, absent for vibrate(long)
        bool vibrates;
    };
    // The rows sit on both sides of each change: from 26 a one-shot effect replaces vibrate(long),
    // and from 31 the vibrator comes from the manager service.
    const Case cases[] = {
        {25, 20, "vibrator", std::nullopt, true}, {26, 20, "vibrator", -1, true},
        {30, 20, "vibrator", -1, true},           {31, 20, "vibrator_manager", -1, true},
        {25, 0, "vibrator", std::nullopt, true},  // 0 goes through unchanged
        {31, 0, "vibrator_manager", -1, false},   // a one-shot effect refuses 0: logged, not thrown
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "API " << c.api << ", " << c.duration << " ms");
        NextCase();
        Start({{"apiLevel", c.api}});
        ASSERT_TRUE(XPlatform::IsInitialized());
        EXPECT_TRUE(XPlatform::IsVibrationSupport());
        EXPECT_NO_THROW(XPlatform::Vibrate(c.duration));
        // Exactly one request across start-up and the vibration: Vibrate does not look the service
        // up again.
        EXPECT_EQ(DesktopDevice::ServiceRequests(), std::vector<std::string>{c.service});
        const auto v = DesktopDevice::Vibrations();
        // Must stop the row on a mismatch, because v[0] is read next.
        ASSERT_EQ(v.size(), c.vibrates ? 1u : 0u);
        if (c.vibrates) {
            EXPECT_EQ(v[0].milliseconds, c.duration);
            EXPECT_EQ(v[0].amplitude, c.amplitude);
        } else {
            EXPECT_EQ(world.log().CountContaining(LogLevel::Warning, "vibrate 0 ms failed"), 1);
        }
    }
}

TEST_F(PlatformTest, WithoutAVibratorVibrateDoesNothingAndNeverThrows) {
    struct Case {
        const char* name;
        Engine::Json vibrator;
        // A device with no vibrator still starts up, while a refused service leaves the facade
        // uninitialized. Both report no support and ignore Vibrate.
        bool initialized;
    };
    for (const auto& c :
         {Case{"none fitted", false, true}, Case{"service refused at start-up", "broken", false}}) {
        SCOPED_TRACE(c.name);
        NextCase();
        Start({{"apiLevel", 31}, {"vibrator", c.vibrator}});
        EXPECT_EQ(XPlatform::IsInitialized(), c.initialized);
        EXPECT_FALSE(XPlatform::IsVibrationSupport());
        EXPECT_NO_THROW(XPlatform::Vibrate(20));
        EXPECT_TRUE(DesktopDevice::Vibrations().empty());
        // A failed start-up is an unhandled error of its flow, once.
        EXPECT_EQ(world.log().Count(LogLevel::Unhandled), c.initialized ? 0 : 1);
    }
}

TEST_F(PlatformTest, TheLanguageIsTheSystemsByEngineName) {
    Start({});
    EXPECT_EQ(XPlatform::GetLanguage(), "Russian");
    EXPECT_TRUE(XPlatform::IsMobile());
    // The profile changes after start-up and the answer follows, so the language is read on each
    // call and not kept. A name the engine does not know becomes "Unknown".
    Device({{"systemLanguage", "Klingon"}});
    EXPECT_EQ(XPlatform::GetLanguage(), "Unknown");
}

}  // namespace
