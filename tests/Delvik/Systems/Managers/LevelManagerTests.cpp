/*
 * Brings a LevelManager up in a test world and checks its life from waiting, through loading and
 * play, to teardown. The tests control when remote configuration and storage become ready, then
 * observe the level through its services, the maps handed to the renderer, the analytics events
 * and the preferences. Preferences are read in two ways that must not be mixed up: PrefsService
 * sees writes that are still in memory, while OnDisk sees only what was flushed. The review tests
 * at the end add the timed request and the pause around it.
 */
#include "Delvik/Systems/Managers/LevelManager.h"

#include "Delvik/Systems/Interaction/MapInteractionService.h"
#include "Delvik/Systems/Managers/LevelFixture.h"
#include "Delvik/Systems/Managers/MapVisibilityManager.h"
#include "Delvik/Systems/Services/AutoSaveService.h"
#include "Delvik/Systems/Services/BoostersService.h"
#include "Delvik/Systems/Services/InstrumentsService.h"
#include "Delvik/Systems/Services/MapService.h"
#include "Delvik/Systems/Services/PlayerService.h"
#include "Delvik/Systems/Services/PrefsService.h"
#include "Delvik/Systems/Services/SettingsService.h"
#include "Porthex/Modules/Storage/XStorage.h"
#include "engine/Core/Time.h"
#include "engine/Localization/Localization.h"
#include "sdk/PlayReview/ReviewManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

using Delvik::Systems::Services::PrefsService;
using Delvik::Systems::Services::SettingsService;
using Delvik::UI::Settings::Scripts::Languages;
using Sdk::PlayReview::ReviewManager;
using testing::ElementsAre;
using Testing::LevelFixture;

class LevelManagerTest : public LevelFixture {
protected:
    // A level started on a ready device; fails the test when it does not come up.
    LevelManager& StartedLevel() {
        auto& level = AddLevel();
        // EXPECT and not ASSERT, since ASSERT needs a function returning void. A level that fails
        // to come up is still returned, and the test goes on after the recorded failure. Remote
        // configuration must have been started beforehand, or the wait runs out.
        EXPECT_TRUE(PumpUntil([&] { return level.IsInitialized(); }));
        return level;
    }

    // How many times the game went from running to paused over `seconds` of frames.
    int PauseEpisodes(double seconds) {
        int episodes = 0;
        // A pause already in force at the start is not an episode; only a change from running to
        // paused counts.
        bool was = game->IsPaused();
        // Quarter seconds are exact in binary, so the loop takes a precise number of samples: 4.75
        // s gives 19.
        for (double t = 0.0; t < seconds; t += 0.25) {
            PumpSeconds(0.25);
            if (game->IsPaused() && !was) ++episodes;
            was = game->IsPaused();
        }
        return episodes;
    }
};

TEST_F(LevelManagerTest, WaitsForRemoteConfigurationThenStorageWithNoTimeLimit) {
    // The other tests get a ready level without running the storage hook, so storage has to be put
    // back to its unready state here.
    Porthex::Modules::Storage::XStorage::ResetForTests();
    auto& level = AddLevel();
    world.Step();

    // The services exist from the first frame, before anything is loaded.
    EXPECT_TRUE(level.MapService() && level.InteractionService() && level.VisibilityManager() &&
                level.InstrumentsService() && level.PlayerService() && level.BoostersService() &&
                level.AutoSaveService());
    EXPECT_FALSE(level.MapService()->CurrentState());

    PumpSeconds(900.0, 1.0f);
    EXPECT_FALSE(level.IsInitialized());

    ASSERT_TRUE(StartServices());
    PumpSeconds(60.0, 1.0f);
    EXPECT_FALSE(level.IsInitialized()) << "storage is not ready yet";
    EXPECT_TRUE(analytics->sent.empty());

    RunStartupHook("XStorage_Init");
    // Allows only three frames, so the level must pick up storage almost at once even after more
    // than 900 s of waiting.
    ASSERT_TRUE(PumpUntil([&] { return level.IsInitialized(); }, 3));
    EXPECT_TRUE(level.MapService()->CurrentState());
    EXPECT_FALSE(world.log().Contains("Storage is not initialized"));
}

TEST_F(LevelManagerTest, FirstStartSendsFirstOpenAfterFlushingTheFlagThenEveryStartSendsSessionStart) {
    ASSERT_TRUE(StartServices());
    auto& first = StartedLevel();
    EXPECT_THAT(EventNames(), ElementsAre("First_Open", "Session_Start"));
    // The recorded value was read from the file inside `Send`, so 0 here proves the flag had been
    // written out before the event left.
    EXPECT_EQ(analytics->sent[0].flushedFirstLaunch, 0) << "\"is_first_launch\" is flushed before First_Open";

    DestroyLevel(first);
    // Makes the second start rely on the stored flag, as a new process would, and not on values
    // left in memory.
    world.ReloadPrefs();
    analytics->sent.clear();
    StartedLevel();
    EXPECT_THAT(EventNames(), ElementsAre("Session_Start"));
}

TEST_F(LevelManagerTest, AppliesTheLanguageFirstThenTheSwitchesAndFollowsLaterChangesUntilDestroyed) {
    ASSERT_TRUE(StartServices());
    // Starts from a language other than the stored one, so that applying German is a real change
    // and the listener below runs. If it did not run, its flag would stay false and the test would
    // fail.
    Engine::Localization::SetLanguage("English");
    SettingsService::SetLanguage(Languages::German);
    SettingsService::SetSoundsEnabled(false);
    SettingsService::SetMusicEnabled(false);
    SettingsService::SetVibrationEnabled(false);

    bool switchesUntouchedAtLanguage = false;
    Engine::ScopedSubscription languageChanged(Engine::Localization::OnLanguageChanged(), [&] {
        switchesUntouchedAtLanguage =
            audio->IsSfxEnabled() && audio->IsMusicEnabled() && vibration->IsVibrationEnabled();
    });
    auto& level = StartedLevel();
    EXPECT_TRUE(switchesUntouchedAtLanguage);
    EXPECT_EQ(Engine::Localization::CurrentLanguage(), "German");
    EXPECT_FALSE(audio->IsSfxEnabled());
    EXPECT_FALSE(audio->IsMusicEnabled());
    EXPECT_FALSE(vibration->IsVibrationEnabled());

    // No frame is pumped between the setting and the check, so the level has to apply the change
    // within the call.
    SettingsService::SetMusicEnabled(true);
    EXPECT_TRUE(audio->IsMusicEnabled());
    EXPECT_FALSE(audio->IsSfxEnabled()) << "one change applies one setting";
    SettingsService::SetLanguage(Languages::French);
    EXPECT_EQ(Engine::Localization::CurrentLanguage(), "French");

    DestroyLevel(level);
    SettingsService::SetVibrationEnabled(true);
    EXPECT_FALSE(vibration->IsVibrationEnabled()) << "a destroyed level no longer listens";
    // The current language is static state, so it is put back for the tests that follow.
    Engine::Localization::SetLanguage("English");
}

TEST_F(LevelManagerTest, TheRendererGetsTheCurrentMapAtStartAndAfterEveryReset) {
    ASSERT_TRUE(StartServices());
    auto& level = StartedLevel();
    ASSERT_EQ(mapRecorder->maps.size(), 1u);
    // Compares pointers: the renderer must receive the service's own state object, not an equal
    // copy.
    EXPECT_EQ(mapRecorder->maps[0], level.MapService()->CurrentState());

    level.MapService()->ResetState();
    ASSERT_EQ(mapRecorder->maps.size(), 2u);
    EXPECT_EQ(mapRecorder->maps[1], level.MapService()->CurrentState());
    // A reset makes a new state object. The recorder still holds the first one, so its address
    // cannot have been reused for the second.
    EXPECT_NE(mapRecorder->maps[1], mapRecorder->maps[0]);
}

TEST_F(LevelManagerTest, GoingToTheBackgroundSavesEverythingAndFlushesAtOnce) {
    ASSERT_TRUE(StartServices());
    auto& level = StartedLevel();
    // The player record is stored as text, so an unusual amount of gold serves as a marker to
    // search for.
    level.PlayerService()->AddGold(4321);
    world.runtime().SetApplicationPaused(true);
    // On disk before any autosave pass: the OS may kill a paused app without warning.
    EXPECT_NE(OnDisk("player_state").get<std::string>().find("4321"), std::string::npos);
    EXPECT_FALSE(OnDisk("map_state").is_null());
    world.runtime().SetApplicationPaused(false);
}

TEST_F(LevelManagerTest, AutosaveWritesTheThreeRecordsAndTheTeardownSavesOnceMoreAndFlushes) {
    ASSERT_TRUE(StartServices());
    auto& level = StartedLevel();
    // Nothing is on disk just after the start, so the records found later must come from the
    // autosave.
    for (const char* key : {"map_state", "instruments_state", "player_state"})
        EXPECT_TRUE(OnDisk(key).is_null()) << key;

    PumpSeconds(20.5);
    for (const char* key : {"map_state", "instruments_state", "player_state"})
        EXPECT_FALSE(OnDisk(key).is_null()) << key;

    level.PlayerService()->AddGold(1234);
    // Shows that no autosave pass has picked up the new gold, which leaves the teardown as the
    // only source of the value found afterwards.
    EXPECT_EQ(OnDisk("player_state").get<std::string>().find("1234"), std::string::npos);
    DestroyLevel(level);
    EXPECT_NE(OnDisk("player_state").get<std::string>().find("1234"), std::string::npos);
}

TEST_F(LevelManagerTest, TheAutosaveSavesTheMapThenTheInstrumentsThenThePlayer) {
    ASSERT_TRUE(StartServices());
    auto& level = StartedLevel();
    using IAutoSave = Delvik::Systems::Services::AutoSaveService::IAutoSave;
    const std::vector<std::shared_ptr<IAutoSave>> expected = {level.MapService(), level.InstrumentsService(),
                                                              level.PlayerService()};
    // Vector equality covers order as well as content, so swapping two participants fails the
    // test.
    EXPECT_EQ(level.AutoSaveService()->Participants(), expected);
}

TEST_F(LevelManagerTest, ALevelDestroyedBeforeItIsReadyWritesNothing) {
    auto& level = AddLevel();
    world.Step(3);
    DestroyLevel(level);
    // The configuration the level was waiting for arrives after its destruction; a wait that
    // outlived the level would now go on to load and save.
    ASSERT_TRUE(StartServices());
    PumpSeconds(30.0);
    for (const char* key : {"map_state", "instruments_state", "player_state"}) {
        // Asks PrefsService and not the disk, so a write that was never flushed would be caught
        // too.
        EXPECT_FALSE(PrefsService::GetString(key).has_value()) << key;
    }
    EXPECT_TRUE(analytics->sent.empty());
}

TEST_F(LevelManagerTest, AFailedLoadStepLeavesTheLevelUninitialisedWithoutEventsOrSaves) {
    ASSERT_TRUE(StartServices());
    Testing::TempFolder empty;
    std::filesystem::create_directories(empty.path() / "Resources");
    const auto packaged = Engine::Resources::Root();
    // Loading now fails because the resource folder is empty. The root is static, so it is
    // restored as soon as the level has had its frames.
    Engine::Resources::SetRoot(empty.path() / "Resources");
    PrefsService::SetString("player_state", "kept");

    auto& level = AddLevel();
    world.Step(5);
    Engine::Resources::SetRoot(packaged);
    EXPECT_FALSE(level.IsInitialized());
    EXPECT_TRUE(world.log().Contains("File not found at: "));
    EXPECT_TRUE(analytics->sent.empty());

    DestroyLevel(level);
    // Checked after the destruction because the teardown of a ready level saves. One whose load
    // failed must skip that save, or it would overwrite the player's earlier record.
    EXPECT_EQ(PrefsService::GetString("player_state", ""), "kept");
    EXPECT_FALSE(PrefsService::GetString("map_state").has_value());
}

TEST_F(LevelManagerTest, FindOnSceneFailsWithTheCallersMessageAndWaitForLevelAnswersOnceReady) {
    // EXPECT_THROW looks only at the type, so the inner handler checks the text and rethrows for
    // the outer check. The two messages differ in the case of their first letter, and the
    // comparison is exact.
    EXPECT_THROW(
        {
            try {
                LevelManager::FindOnScene(world.scene());
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "no LevelManager found on scene");
                throw;
            }
        },
        std::runtime_error);
    auto missing = LevelManager::WaitForLevel(world.scene(), LevelManager::NotFoundMessageUi);
    // A missing level is reported through the task, already faulted before any frame runs, and the
    // exception appears when `Result` is called.
    ASSERT_TRUE(missing.IsFaulted());
    EXPECT_THROW(
        {
            try {
                missing.Result();
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "No LevelManager found on scene");
                throw;
            }
        },
        std::runtime_error);

    auto& level = AddLevel();
    auto waiting = LevelManager::WaitForLevel(world.scene());
    PumpSeconds(5.0);
    EXPECT_FALSE(waiting.IsCompleted());
    ASSERT_TRUE(StartServices());
    ASSERT_TRUE(PumpUntil([&] { return waiting.IsCompleted(); }));
    EXPECT_TRUE(level.IsInitialized());
    EXPECT_EQ(waiting.Result().Get(), &level);
}

// The review comes after "Review_Timer" seconds of unpaused play, with the game paused meanwhile.
struct ReviewCase {
    const char* name;
    Engine::Json playReview;
    // Whether the launch succeeds, and with it whether the flag and the player's progress are
    // expected to be stored.
    bool reviewed;
};

void PrintTo(const ReviewCase& c, std::ostream* os) {
    *os << c.name;
}

class ReviewTimerTest : public LevelManagerTest, public testing::WithParamInterface<ReviewCase> {};

TEST_P(ReviewTimerTest, PausesForTheRequestResumesAlwaysAndRemembersOnlyASuccess) {
    ASSERT_TRUE(StartServices({{"Review_Timer", 10}}, GetParam().playReview));
    auto& level = StartedLevel();

    PumpSeconds(5.0);
    game->PauseGame(false);
    // The game is already paused when sampling starts, so zero means that it stayed paused or did
    // not pause afresh.
    EXPECT_EQ(PauseEpisodes(60.0), 0);
    game->ResumeGame();
    // 5 s before the pause and 4.75 s after it make 9.75 s of play, just short of the 10 s timer.
    // The request therefore falls in the next 5 s.
    EXPECT_EQ(PauseEpisodes(4.75), 0) << "a paused game holds the timer";
    EXPECT_EQ(PauseEpisodes(5.0), 1) << "the request pauses the game";
    EXPECT_FALSE(game->IsPaused());
    EXPECT_EQ(Engine::Time::timeScale(), 1.0f);

    EXPECT_EQ(PrefsService::GetBool(LevelManager::PrefIsAppReviewed, false), GetParam().reviewed);
    EXPECT_EQ(PrefsService::GetString("player_state").has_value(), GetParam().reviewed)
        << "a success writes the player's progress";
    EXPECT_TRUE(OnDisk(LevelManager::PrefIsAppReviewed).is_null()) << "nothing is flushed by the review";

    // The next start asks again only when the review did not go through.
    // Counted by the request's outcome: the stand-in may finish a launch within the frame that asked
    // for it, so a pause can begin and end between two samples.
    DestroyLevel(level);
    StartedLevel();
    // Drops the failure logged by the first start, so the count below belongs to the second start
    // alone. Its 15 s of play go past the 10 s timer.
    world.log().Clear();
    PumpSeconds(15.0);
    EXPECT_EQ(world.log().CountContaining("Review: launch failed"), GetParam().reviewed ? 0 : 1);
    EXPECT_FALSE(game->IsPaused());
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, ReviewTimerTest,
    // A latency on both: a launch answered at once could end the pause between two samples.
    testing::Values(ReviewCase{"Launched", {{"latencyMs", 20}}, true},
                    ReviewCase{"LaunchFails", {{"launch", "fail"}, {"latencyMs", 20}}, false}),
    [](const auto& info) { return info.param.name; });

TEST_F(LevelManagerTest, AReviewedInstallationIsNeverAskedAgain) {
    ASSERT_TRUE(StartServices({{"Review_Timer", 10}}));
    // Stored before the level starts, so the level finds the installation already reviewed.
    PrefsService::SetBool(LevelManager::PrefIsAppReviewed, true);
    StartedLevel();
    EXPECT_EQ(PauseEpisodes(30.0), 0);
    // Backs up the sampled check above, which could miss a pause that begins and ends between two
    // samples; a launch would still be counted here.
    EXPECT_EQ(ReviewManager::LaunchCount(), 0);
}

}  // namespace
