/*
 * Exercises the settings dialog against the real settings service, in both directions. A switch or
 * language button writes a setting, the service announces its key, and a shown dialog redraws from
 * the stored values. The fixture listens to the same event and collects the keys, so tests can
 * tell which settings were written and in what order. The dialog's handlers are bound at its first
 * frame, so ShowAndBind must come before a test presses anything. Changes take effect in memory at
 * once and reach the disk when the dialog closes.
 */
#include "Delvik/UI/Settings/Scripts/SettingsDialogController.h"

#include "Delvik/Scene/Screens.h"
#include "Delvik/Systems/Managers/LevelFixture.h"
#include "Delvik/Systems/Services/PrefsService.h"
#include "Delvik/Systems/Services/SettingsService.h"
#include "engine/UI/Canvas.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Delvik::Systems::Constants::SettingsKeys;
using Delvik::Systems::Services::PrefsService;
using Delvik::Systems::Services::SettingsService;
using Delvik::UI::Settings::Scripts::AllLanguages;
using Delvik::UI::Settings::Scripts::Languages;
using Delvik::UI::Settings::Scripts::SettingsDialogController;
using testing::ElementsAre;
using testing::ElementsAreArray;

// The game's own dialog (hidden until shown) on the packaged art, with every settings change heard.
class SettingsDialogTest : public Testing::LevelFixture {
protected:
    SettingsDialogTest() {
        auto& canvas = world.scene().CreateObject("Canvas");
        canvas.AddComponent<Engine::Canvas>();
        dialog = &Delvik::Scene::BuildSettingsDialog(canvas);
        // The event belongs to the service and not to the dialog, so keys also holds the changes
        // tests make themselves. Tests clear it after their setup.
        heard = Engine::ScopedSubscription(SettingsService::OnSettingsUpdate,
                                           [this](SettingsKeys key) { keys.push_back(key); });
    }
    // Showing alone draws the dialog; the frame after it binds the handlers. Without that frame a
    // click or toggle would change no setting.
    void ShowAndBind() {
        dialog->Show();
        world.Step();
    }
    // In the order sound, music, vibration, which the expected lists below follow.
    std::vector<bool> Switches() const {
        return {dialog->soundSwitch->isOn, dialog->musicSwitch->isOn, dialog->vibrationSwitch->isOn};
    }
    bool Shown() const { return dialog->sceneObject().activeSelf(); }
    std::shared_ptr<Engine::Sprite> Flag() const { return dialog->languageImage->sprite(); }
    // Looks in the dialog's current list, so a language removed from it gives null. Flags are
    // compared as pointers: the same sprite object, not an equal picture.
    std::shared_ptr<Engine::Sprite> FlagOf(Languages language) const {
        for (const auto& item : dialog->languagesIcons) {
            if (item.language == language) return item.icon;
        }
        return nullptr;
    }

    SettingsDialogController* dialog = nullptr;
    std::vector<SettingsKeys> keys;
    // Members are destroyed in reverse order, so declaring this last ends the subscription before
    // keys, which its handler writes to, is gone.
    Engine::ScopedSubscription heard;
};

TEST_F(SettingsDialogTest, OffersTheEightLanguagesInOrderEachWithItsOwnFlag) {
    std::vector<Languages> offered;
    std::vector<std::string> flags;
    for (const auto& item : dialog->languagesIcons) {
        offered.push_back(item.language);
        // Stops here when an icon is missing, as the next line reads its name.
        ASSERT_TRUE(item.icon) << ToString(item.language);
        flags.push_back(item.icon->name);
    }
    EXPECT_THAT(offered, ElementsAreArray(AllLanguages));
    // std::unique compares neighbours only, so equal names must be sorted next to each other
    // first. It returns the end when there are no duplicates.
    std::sort(flags.begin(), flags.end());
    EXPECT_EQ(std::unique(flags.begin(), flags.end()), flags.end()) << "two languages share a flag";
    EXPECT_FALSE(Shown()) << "the dialog waits hidden for the settings button";
}

struct StepCase {
    // Becomes part of the generated test name, so it has to be unique and a valid identifier
    // fragment without spaces.
    const char* name;
    std::vector<Languages> offered;
    Languages current;
    // True presses the next button, false the previous one.
    bool next;
    Languages expected;
};

// GoogleTest finds this by argument type and prints the case's name in a failure instead of the
// bytes of the struct.
void PrintTo(const StepCase& c, std::ostream* os) {
    *os << c.name;
}

class LanguageStepTest : public SettingsDialogTest, public testing::WithParamInterface<StepCase> {};

TEST_P(LanguageStepTest, StepsThroughTheOfferedLanguagesAndWrapsAround) {
    const auto& c = GetParam();
    dialog->languagesIcons.clear();
    // The null flags are enough, since these cases check the stored language and not the picture.
    for (auto language : c.offered) dialog->languagesIcons.push_back({language, nullptr});
    SettingsService::SetLanguage(c.current);
    ShowAndBind();
    // Drops the key from the setup above, so that a Language key found later comes from the step.
    keys.clear();

    auto* button = c.next ? dialog->languageNext.Get() : dialog->languagePrev.Get();
    button->onClick.Raise();
    EXPECT_EQ(SettingsService::Language(), c.expected);
    EXPECT_THAT(keys, testing::Contains(SettingsKeys::Language));
}

using L = Languages;
// With three languages, next from index 2 goes to 0 and previous from index 0 goes to 2. A
// language that is not offered has no index: next then enters the list at its start, previous at
// its end. A single language steps to itself.
INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageStepTest,
    testing::Values(
        StepCase{"NextInTheMiddle", {L::English, L::Russian, L::Turkish}, L::Russian, true, L::Turkish},
        StepCase{"PreviousInTheMiddle", {L::English, L::Russian, L::Turkish}, L::Russian, false, L::English},
        StepCase{"NextFromTheLastReachesTheFirst",
                 {L::English, L::Russian, L::Turkish},
                 L::Turkish,
                 true,
                 L::English},
        StepCase{"PreviousFromTheFirstReachesTheLast",
                 {L::English, L::Russian, L::Turkish},
                 L::English,
                 false,
                 L::Turkish},
        StepCase{"NextFromAnAbsentLanguageReachesTheFirst",
                 {L::German, L::French, L::Italian},
                 L::Spanish,
                 true,
                 L::German},
        StepCase{"PreviousFromAnAbsentLanguageReachesTheLast",
                 {L::German, L::French, L::Italian},
                 L::Spanish,
                 false,
                 L::Italian},
        StepCase{"OneLanguageStepsToItself", {L::Portuguese}, L::Portuguese, true, L::Portuguese}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsDialogTest, WithNoLanguagesOfferedTheStepsChangeNothing) {
    // An empty list has no first or last entry to wrap to, so the stored language must stay as it
    // is, although it is not offered either.
    dialog->languagesIcons.clear();
    SettingsService::SetLanguage(Languages::German);
    ShowAndBind();
    dialog->languageNext->onClick.Raise();
    dialog->languagePrev->onClick.Raise();
    EXPECT_EQ(SettingsService::Language(), Languages::German);
}

TEST_F(SettingsDialogTest, TheFirstOpeningDrawsTheStoredSettingsWithoutWritingThemBack) {
    SettingsService::SetSoundsEnabled(false);
    SettingsService::SetVibrationEnabled(false);
    SettingsService::SetLanguage(Languages::French);
    keys.clear();

    ShowAndBind();
    // Music was not touched and is on by default, so a row of identical switches cannot pass by
    // accident.
    EXPECT_THAT(Switches(), ElementsAre(false, true, false));
    EXPECT_EQ(Flag(), FlagOf(Languages::French));
    EXPECT_TRUE(keys.empty()) << "the switch handlers are bound only at the first frame";
}

TEST_F(SettingsDialogTest, ASwitchChangesItsSettingAtOnceAndOnlyClosingFlushes) {
    ShowAndBind();
    // A null result means the key is not in the stored file. Starting without it makes its later
    // appearance a sign of the flush.
    ASSERT_TRUE(PumpUntil([&] { return OnDisk("SoundEnabled").is_null(); }));

    dialog->soundSwitch->Toggle();
    dialog->vibrationSwitch->Toggle();
    EXPECT_FALSE(SettingsService::IsSoundsEnabled());
    EXPECT_TRUE(SettingsService::IsMusicEnabled());
    EXPECT_FALSE(SettingsService::IsVibrationEnabled());
    EXPECT_THAT(keys, ElementsAre(SettingsKeys::SoundEnabled, SettingsKeys::VibrationEnabled));
    // A full second passes so that a delayed write would have time to show up.
    PumpSeconds(1.0);
    EXPECT_TRUE(OnDisk("SoundEnabled").is_null()) << "a toggle flushes nothing";

    dialog->close->onClick.Raise();
    EXPECT_FALSE(Shown());
    // The write lands some time after the click, so the test waits for the key instead of reading
    // it straight away.
    ASSERT_TRUE(PumpUntil([&] { return !OnDisk("SoundEnabled").is_null(); }));
    EXPECT_EQ(OnDisk("SoundEnabled"), 0) << "booleans are stored as 0 and 1";
    EXPECT_EQ(OnDisk("VibrationEnabled"), 0);
}

TEST_F(SettingsDialogTest, AHiddenDialogIgnoresChangesAndRedrawsWhenShownAgain) {
    ShowAndBind();
    dialog->Close();
    SettingsService::SetMusicEnabled(false);
    SettingsService::SetLanguage(Languages::Italian);
    // The switches still show what was last drawn, although music is already off in the service.
    EXPECT_THAT(Switches(), ElementsAre(true, true, true));
    EXPECT_NE(Flag(), FlagOf(Languages::Italian));

    keys.clear();
    // The redraw happens inside Show, with no frame needed. Music is the one switch whose drawn
    // value (on) differs from the stored one (off), so it alone moves and sends a key.
    dialog->Show();
    EXPECT_THAT(Switches(), ElementsAre(true, false, true));
    EXPECT_EQ(Flag(), FlagOf(Languages::Italian));
    // Its handlers exist now: the redraw's switch change writes the same value back.
    EXPECT_THAT(keys, ElementsAre(SettingsKeys::MusicEnabled));
    EXPECT_FALSE(SettingsService::IsMusicEnabled());
}

TEST_F(SettingsDialogTest, AChangeMadeElsewhereRedrawsTheShownDialog) {
    ShowAndBind();
    // No frame is stepped before the checks: the redraw runs within the setter's own notification.
    SettingsService::SetVibrationEnabled(false);
    SettingsService::SetLanguage(Languages::Turkish);
    EXPECT_THAT(Switches(), ElementsAre(true, true, false));
    EXPECT_EQ(Flag(), FlagOf(Languages::Turkish));
}

TEST_F(SettingsDialogTest, ALanguageWithoutAFlagKeepsTheFlagShown) {
    SettingsService::SetLanguage(Languages::German);
    ShowAndBind();
    // Removed after German has been drawn, so there is a flag on show to keep when Spanish turns
    // out to have none.
    std::erase_if(dialog->languagesIcons,
                  [](const auto& item) { return item.language == Languages::Spanish; });
    SettingsService::SetLanguage(Languages::Spanish);
    EXPECT_EQ(Flag(), FlagOf(Languages::German));
}

TEST_F(SettingsDialogTest, ADestroyedDialogNoLongerHearsTheSettings) {
    // Counts the fixture's own subscription but not the dialog's, which is added once the dialog
    // is shown. Comparing with this number keeps the test independent of other listeners.
    const auto before = SettingsService::OnSettingsUpdate.HandlerCount();
    ShowAndBind();
    EXPECT_EQ(SettingsService::OnSettingsUpdate.HandlerCount(), before + 1);
    Engine::Destroy(dialog->sceneObject());
    // The frame lets the destruction take effect before the handlers are counted again.
    world.Step();
    EXPECT_EQ(SettingsService::OnSettingsUpdate.HandlerCount(), before);
    SettingsService::SetSoundsEnabled(false);  // nothing left to call into
}

}  // namespace
