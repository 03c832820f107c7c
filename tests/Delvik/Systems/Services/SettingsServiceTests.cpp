/*
 * Checks the player's settings from default through write, announcement and restart. Writes go
 * through the settings service into storage and then out on its update event, where the fixture's
 * handler reads the new value back and logs it. The language is the stored choice if it is a known
 * name, else the device's language, else English, so a test that depends on the device starts the
 * platform first.
 */
#include "Delvik/Systems/Services/SettingsService.h"

#include "Delvik/Systems/Services/ServicesFixture.h"
#include "Delvik/Systems/Services/StorageService.h"
#include "Delvik/Systems/Utils/LangExt.h"
#include "Porthex/Modules/Platform/XPlatform.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {
using namespace Delvik::Systems;
using Constants::SettingsKeys;
using Delvik::Systems::Services::Languages;
using Services::SettingsService;
using Services::StorageService;

// The base fixture's constructor resets the package state and readies storage before this one
// subscribes. Each announcement becomes one "key=value" entry in the log, for example
// "MusicEnabled=on".
class SettingsServiceTest : public Testing::ServicesFixture {
protected:
    SettingsServiceTest() {
        subscription =
            Engine::ScopedSubscription(SettingsService::OnSettingsUpdate, [this](SettingsKeys key) {
                // Handlers run after the store: what they read is the new value.
                heard.push_back(std::string(Constants::ToString(key)) + "=" + Current(key));
            });
    }
    // Reads through the public getters and not from the event, which carries only the key.
    static std::string Current(SettingsKeys key) {
        switch (key) {
            case SettingsKeys::SoundEnabled:
                return SettingsService::IsSoundsEnabled() ? "on" : "off";
            case SettingsKeys::MusicEnabled:
                return SettingsService::IsMusicEnabled() ? "on" : "off";
            case SettingsKeys::VibrationEnabled:
                return SettingsService::IsVibrationEnabled() ? "on" : "off";
            case SettingsKeys::Language:
                return std::string(ToString(SettingsService::Language()));
        }
        // Reached only for a key outside the four cases above.
        return "";
    }

    std::vector<std::string> heard;
    // Declared after the log so that it is destroyed first: members go in reverse order, and the
    // handler writes to that vector.
    Engine::ScopedSubscription subscription;
};

TEST_F(SettingsServiceTest, DefaultsAreOnAndTheDeviceLanguageOrEnglish) {
    struct Case {
        const char* device;
        Languages expected;
    };
    // The last two rows are device languages without a counterpart among the game's, so both end
    // at English.
    for (const auto& c :
         {Case{"German", Languages::German}, Case{"Portuguese", Languages::Portuguese},
          Case{"ChineseSimplified", Languages::English}, Case{"Unknown", Languages::English}}) {
        // Each round stands for a new device, so the platform state of the previous one is dropped
        // before starting again.
        Porthex::Modules::Platform::XPlatform::ResetForTests();
        StartPlatform(c.device);
        EXPECT_EQ(SettingsService::Language(), c.expected) << c.device;
    }
    EXPECT_TRUE(SettingsService::IsSoundsEnabled());
    EXPECT_TRUE(SettingsService::IsMusicEnabled());
    EXPECT_TRUE(SettingsService::IsVibrationEnabled());
    EXPECT_FALSE(StorageService::GetString("Language"));  // reading stores nothing
}

TEST_F(SettingsServiceTest, WithoutADeviceLanguageTheGameSpeaksEnglish) {
    // The platform was not started in this test, so there is no device language to read.
    EXPECT_EQ(SettingsService::Language(), Languages::English);
    EXPECT_EQ(Utils::LangExt::FromSystemLanguage(std::nullopt), Languages::English);
}

TEST_F(SettingsServiceTest, EveryWriteIsStoredThenAnnouncedInOrderChangedOrNot) {
    StartPlatform("German");
    SettingsService::SetSoundsEnabled(false);
    SettingsService::SetMusicEnabled(true);  // unchanged: still announced
    SettingsService::SetVibrationEnabled(false);
    SettingsService::SetLanguage(Languages::French);
    SettingsService::SetSoundsEnabled(true);

    EXPECT_EQ(heard, (std::vector<std::string>{"SoundEnabled=off", "MusicEnabled=on", "VibrationEnabled=off",
                                               "Language=French", "SoundEnabled=on"}));
    EXPECT_EQ(StorageService::GetString("Language", ""), "French");
    EXPECT_FALSE(StorageService::GetBool("VibrationEnabled", true));

    // A new process on a device now set to Russian: the stored choice wins, once it was flushed.
    StorageService::Save();
    world.ReloadPrefs();
    // Reloading the preferences leaves the platform as it was, still started with German. The
    // reset lets the next start take Russian.
    Porthex::Modules::Platform::XPlatform::ResetForTests();
    StartPlatform("Russian");
    EXPECT_EQ(SettingsService::Language(), Languages::French);
    EXPECT_TRUE(SettingsService::IsSoundsEnabled());
    EXPECT_FALSE(SettingsService::IsVibrationEnabled());
}

TEST_F(SettingsServiceTest, AStoredNameThatIsNotOneOfOursReadsAsNoChoice) {
    StartPlatform("Italian");
    // Names match by exact case, so "french" is as unknown as "Klingon". The fallback is the
    // device's Italian and not English, which tells the two fallbacks apart.
    for (const char* stored : {"french", "FRENCH", "Klingon", ""}) {
        StorageService::SetString("Language", stored);
        EXPECT_EQ(SettingsService::Language(), Languages::Italian) << '"' << stored << '"';
    }
}

TEST_F(SettingsServiceTest, ClearingStorageBringsTheDefaultsBack) {
    StartPlatform("Spanish");
    SettingsService::SetMusicEnabled(false);
    SettingsService::SetLanguage(Languages::Turkish);
    // Both values were changed from their defaults first, and no save is needed for the clearing
    // to show.
    StorageService::Clear();
    EXPECT_TRUE(SettingsService::IsMusicEnabled());
    EXPECT_EQ(SettingsService::Language(), Languages::Spanish);
}

}  // namespace
