/*
 * Checks the game, audio, vibration and dialog managers by adding them as components to objects in
 * a test world and stepping its frames. Calls reach a manager directly or through the static XGame
 * events. Results are read back from shared state: the time scale, the audio pause flag, the
 * record of played clips, the device's vibrations and the log. Instance handles and event handlers
 * are static too, so the tests check what destruction leaves behind, after a step that lets it
 * take effect.
 */
#include "Delvik/UI/WidgetsFixture.h"

#include "Delvik/Systems/Managers/DialogManager.h"
#include "Delvik/Systems/Managers/GameManager.h"
#include "Delvik/Systems/Managers/VibrationManager.h"
#include "Delvik/UI/Common/Dialogs/Scripts/DialogController.h"
#include "Porthex/Modules/Game/XGame.h"
#include "Porthex/Modules/Platform/XPlatform.h"
#include "sdk/Android/DesktopDevice.h"
#include "sdk/Device/Profile.h"
#include "sdk/Device/Worker.h"

#include "engine/Core/Random.h"
#include "engine/Core/Time.h"

#include <gmock/gmock.h>

using namespace Delvik::Systems::Managers;
using Delvik::UI::Common::Dialogs::Scripts::DialogController;
using Engine::Audio;
using Engine::AudioClip;
using Engine::Time;
using Porthex::Modules::Game::XGame;
using ::testing::ElementsAre;

namespace {

class ManagersTest : public Testing::WidgetsTest {
protected:
    // Makes a new object and manager at each call, so a test that calls it in a loop must destroy
    // the previous one itself.
    GameManager& MakeGame() { return *world.scene().CreateObject("Game").AddComponent<GameManager>(); }
};

TEST_F(ManagersTest, PauseFreezesGameTimeAndMutesOnlyWhenAskedAndOneResumeEndsEveryPause) {
    struct Case {
        bool mute;
    };
    for (const Case c : {Case{false}, Case{true}}) {
        SCOPED_TRACE(c.mute ? "muted" : "not muted");
        auto& game = MakeGame();
        game.PauseGame(c.mute);
        EXPECT_TRUE(game.IsPaused());
        EXPECT_EQ(Time::timeScale(), 0.0f);
        EXPECT_EQ(Audio::paused(), c.mute);
        const float before = Time::time();
        // Ten frames pass at time scale 0. Game time gains exactly nothing, so the comparison
        // needs no tolerance.
        world.Step(10);
        EXPECT_EQ(Time::time(), before);
        // Pauses do not nest.
        game.PauseGame(true);
        // One resume answers two pauses. The second pause asked for mute even in the unmuted case,
        // and the sound must still come back.
        game.ResumeGame();
        EXPECT_FALSE(game.IsPaused());
        EXPECT_EQ(Time::timeScale(), 1.0f);
        EXPECT_FALSE(Audio::paused());
        // The next pass makes its own GameManager, so this one has to be gone first; the step
        // completes the destruction.
        Engine::Destroy(game);
        world.Step();
    }
}

TEST_F(ManagersTest, TheOperatingSystemsPauseMutesAndItsResumeAlsoEndsAnAdvertisementsPause) {
    auto& game = MakeGame();
    EXPECT_EQ(GameManager::Instance.Get(), &game);
    XGame::OnPause.Raise();
    EXPECT_TRUE(game.IsPaused());
    EXPECT_TRUE(Audio::paused());
    XGame::OnResume.Raise();
    EXPECT_FALSE(game.IsPaused());

    game.PauseGame(true);  // as an advertisement does
    // The resume event does not ask who paused: it ends a pause made by a direct call just as it
    // ends its own.
    XGame::OnResume.Raise();
    EXPECT_FALSE(game.IsPaused());
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(Audio::paused());
}

TEST_F(ManagersTest, ADestroyedGameManagerNoLongerAnswersTheOperatingSystem) {
    auto& game = MakeGame();
    Engine::Destroy(game);
    world.Step();
    EXPECT_FALSE(GameManager::Instance);
    // The event is static and outlives the scene. A handler left behind would be called for a
    // manager that no longer exists.
    EXPECT_EQ(XGame::OnPause.HandlerCount(), 0u);
    XGame::OnPause.Raise();
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(ManagersTest, EveryManagerButTheGameManagerLetsGoOfItsInstanceWhenDestroyed) {
    auto& o = world.scene().CreateObject("Managers");
    auto* vibration = o.AddComponent<VibrationManager>();
    auto* dialogs = o.AddComponent<DialogManager>();
    auto& audio = MakeAudio();
    EXPECT_EQ(VibrationManager::Instance.Get(), vibration);
    EXPECT_EQ(DialogManager::Instance.Get(), dialogs);
    EXPECT_EQ(AudioManager::Instance.Get(), &audio);
    // The last one made wins; destroying an older one leaves the newer in place.
    auto* second = world.scene().CreateObject("Second").AddComponent<VibrationManager>();
    // Destroys the component alone. Its object and the DialogManager on it live on until the
    // object itself is destroyed below.
    Engine::Destroy(*vibration);
    world.Step();
    EXPECT_EQ(VibrationManager::Instance.Get(), second);
    Engine::Destroy(o);
    Engine::Destroy(audio.sceneObject());
    Engine::Destroy(*second);
    world.Step();
    EXPECT_FALSE(VibrationManager::Instance);
    EXPECT_FALSE(DialogManager::Instance);
    EXPECT_FALSE(AudioManager::Instance);
}

TEST_F(ManagersTest, EffectsPlayOnlyWhileSwitchedOnAndOnlyForKeysWithClips) {
    auto& audio = MakeAudio();
    // Indexing by the key's number relies on the entries standing in key order, so this must come
    // before the erase below, which can shift them.
    audio.sfxClips[static_cast<int>(SfxKey::TNT)].clips.clear();  // an entry without clips
    std::erase_if(audio.sfxClips, [](const AudioManager::Sfx& s) { return s.key == SfxKey::Anvil; });
    const auto custom = AudioClip::CreateSilent("custom", 0.1f);

    audio.PlaySfx(SfxKey::UiClick, 1.0f);
    audio.PlaySfx(SfxKey::TNT, 1.0f);
    audio.PlaySfx(SfxKey::Anvil, 1.0f);
    audio.PlayCustomSfx(custom, 0.6f);
    // The key with an empty entry and the key with no entry leave no trace, so the custom clip is
    // second in the record and its volume is read at index 1.
    EXPECT_THAT(Played(), ElementsAre(SfxName(SfxKey::UiClick), "custom"));
    EXPECT_FLOAT_EQ(Audio::nullBackend()->played()[1].volume, 0.6f);

    ClearPlayed();
    audio.SetSfxEnabled(false);
    audio.PlaySfx(SfxKey::UiClick, 1.0f);
    audio.PlayCustomSfx(custom, 1.0f);
    EXPECT_TRUE(Played().empty());
    audio.SetSfxEnabled(true);
    audio.PlaySfx(SfxKey::UiError, 1.0f);
    EXPECT_THAT(Played(), ElementsAre(SfxName(SfxKey::UiError)));
}

TEST_F(ManagersTest, AnEffectPicksOneOfItsClipsAtRandomAndTheFirstEntryOfAKeyWins) {
    auto& audio = MakeAudio({}, false);
    audio.sfxClips.push_back(
        {SfxKey::Click, {AudioClip::CreateSilent("a", 0.1f), AudioClip::CreateSilent("b", 0.1f)}});
    // A second entry for the same key. The lookup stops at the first match, so this clip must not
    // appear in any of the 40 plays.
    audio.sfxClips.push_back({SfxKey::Click, {AudioClip::CreateSilent("never", 0.1f)}});
    // The seed makes the picks repeatable. With an even choice between two clips, 40 plays would
    // miss one of them with a chance of only 2 in 2^40.
    Engine::Random::Seed(7);
    for (int i = 0; i < 40; ++i) audio.PlaySfx(SfxKey::Click, 1.0f);
    const auto played = Played();
    EXPECT_GT(std::count(played.begin(), played.end(), "a"), 0);
    EXPECT_GT(std::count(played.begin(), played.end(), "b"), 0);
    EXPECT_EQ(std::count(played.begin(), played.end(), "never"), 0);
}

// Track i lasts i + 1 seconds and is named "t" plus i. The playlist tests compute their waiting
// times and expected names from this, so lengths and order must change together with them.
std::vector<std::shared_ptr<AudioClip>> Tracks() {
    return {AudioClip::CreateSilent("t0", 1.0f), AudioClip::CreateSilent("t1", 2.0f),
            AudioClip::CreateSilent("t2", 3.0f)};
}

TEST_F(ManagersTest, ThePlaylistPlaysInOrderFromARandomTrackEachAfterThePreviousOnesLength) {
    // Seeded before the audio is made, because the first track is picked and started during
    // creation: one clip is already on record right after it.
    Engine::Random::Seed(11);
    auto& audio = MakeAudio(Tracks());
    const int first = audio.CurrentMusicTrack();
    ASSERT_EQ(Played().size(), 1u);
    EXPECT_EQ(Played()[0], "t" + std::to_string(first));
    EXPECT_FLOAT_EQ(audio.musicAudioSource->volume(), 0.5f);
    std::vector<std::string> expected{Played()[0]};
    int track = first;
    // Switch times are summed on an absolute clock, so the rounding of one wait to whole frames is
    // not carried into the next. If track 1 starts at time 0, the switches fall at 2, 5, 6 and 8
    // s, each checked 0.1 s before and 0.1 s after.
    double switchAt = Time::timeAsDouble();
    for (int n = 0; n < 4; ++n) {
        switchAt += track + 1;  // the track's length
        world.StepSeconds(switchAt - 0.1 - Time::timeAsDouble());
        EXPECT_EQ(Played().size(), expected.size()) << "the next track came early";
        world.StepSeconds(0.2);
        track = (track + 1) % 3;
        expected.push_back("t" + std::to_string(track));
        EXPECT_EQ(Played(), expected);
    }
}

TEST_F(ManagersTest, APausedGameHoldsThePlaylist) {
    auto& audio = MakeAudio({AudioClip::CreateSilent("only", 1.0f)});
    auto& game = MakeGame();
    game.PauseGame(false);  // sound goes on, game time stands
    // Three times the track's length passes in frames, but the wait for the next track counts game
    // time, which stands still.
    world.StepSeconds(3.0);
    EXPECT_EQ(Played().size(), 1u);
    game.ResumeGame();
    // The full second of waiting is still due after the resume; 1.1 s covers it, and the single
    // track then starts again.
    world.StepSeconds(1.1);
    EXPECT_EQ(Played().size(), 2u);
    EXPECT_TRUE(audio.musicAudioSource->isPlaying());
}

TEST_F(ManagersTest, MusicOffStopsItAndOnStartsANewTrackUnlessOneIsPlaying) {
    auto& audio = MakeAudio(Tracks());
    ASSERT_TRUE(audio.musicAudioSource->isPlaying());
    audio.SetMusicEnabled(true);  // already playing: nothing changes
    EXPECT_EQ(Played().size(), 1u);

    audio.SetMusicEnabled(false);
    EXPECT_FALSE(audio.musicAudioSource->isPlaying());
    // Longer than the longest track, 3 s, so a wait that survived the switch-off would have
    // started another clip by now.
    world.StepSeconds(4.0);  // the track wait ended with the music
    EXPECT_EQ(Played().size(), 1u);

    audio.SetMusicEnabled(true);
    EXPECT_TRUE(audio.musicAudioSource->isPlaying());
    EXPECT_EQ(Played().size(), 2u);
    // One wait runs: the playlist advances once per track.
    const int track = audio.CurrentMusicTrack();
    // Runs 0.1 s past the end of the current track: 3.1 s for track 2. The following track lasts
    // at least 1 s, so exactly one change fits, and a leftover second wait could show up as an
    // extra clip.
    world.StepSeconds(track + 1.1);
    EXPECT_EQ(Played().size(), 3u);
}

TEST_F(ManagersTest, WithoutTracksMusicPlaysNothing) {
    auto& audio = MakeAudio();
    audio.SetMusicEnabled(false);
    audio.SetMusicEnabled(true);
    // Switching the object off and on is another way to restart the music, and must cope with an
    // empty playlist as well.
    audio.sceneObject().SetActive(false);
    audio.sceneObject().SetActive(true);
    world.Step(5);
    EXPECT_TRUE(Played().empty());
    EXPECT_EQ(world.log().Count(Engine::LogLevel::Error), 0);
}

TEST_F(ManagersTest, SilentOrMissingTracksDoNotSpinThePlaylist) {
    auto& audio = MakeAudio({AudioClip::CreateSilent("empty", 0.0f), nullptr});
    // One clip may start at creation and one more in each of these ten frames, which gives the
    // bound of 11. A playlist that moved on without waiting a frame would never return from here.
    world.Step(10);
    // At most one track change a frame.
    EXPECT_LE(Played().size(), 11u);
    EXPECT_TRUE(audio.IsMusicEnabled());
}

TEST_F(ManagersTest, VibrationFollowsTheSetting) {
    Sdk::Device::Profile::Set({{"android", {{"apiLevel", 31}}}});
    RunStartupHooks();
    // The platform is set up partly on a worker: wait for it to go idle, then give the world a
    // frame, before asking whether the platform is ready.
    Sdk::Device::Worker::WaitIdle();
    world.Step();
    ASSERT_TRUE(Porthex::Modules::Platform::XPlatform::IsInitialized());
    auto* vibration = world.scene().CreateObject("Vibration").AddComponent<VibrationManager>();
    vibration->Vibrate(20);
    vibration->SetVibrationEnabled(false);
    // The three durations differ, so the recorded list shows which call was dropped and not just
    // that one was.
    vibration->Vibrate(30);
    vibration->SetVibrationEnabled(true);
    vibration->Vibrate(40);
    const auto v = Sdk::Android::DesktopDevice::Vibrations();
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].milliseconds, 20);
    EXPECT_EQ(v[1].milliseconds, 40);
}

TEST_F(ManagersTest, EachCreateDialogMakesANewHiddenDialogUnderTheParent) {
    auto& parent = world.scene().CreateObject("Dialogs", &canvas->sceneObject());
    auto* dialogs = world.scene().CreateObject("DialogManager").AddComponent<DialogManager>();
    dialogs->dialogPrefab = Engine::Templates::Load(Delvik::Scene::DialogTemplate);
    dialogs->dialogsParent = &parent;
    auto a = dialogs->CreateDialog().As<DialogController>();
    auto b = dialogs->CreateDialog().As<DialogController>();
    ASSERT_TRUE(a && b);
    EXPECT_NE(a.Get(), b.Get());
    EXPECT_FALSE(a->sceneObject().activeSelf());
    EXPECT_EQ(a->sceneObject().parent(), &parent);
    // Showing and closing the first dialog must not touch the second: after the step the handle to
    // the first is empty, while the second still exists and is still hidden.
    a->SetTitle("A").Show();
    a->Close();
    world.Step();
    EXPECT_FALSE(a);
    ASSERT_TRUE(b);
    EXPECT_FALSE(b->sceneObject().activeSelf());
}

TEST_F(ManagersTest, ADialogManagerWithoutATemplateLogsAndMakesNothing) {
    auto* dialogs = world.scene().CreateObject("DialogManager").AddComponent<DialogManager>();
    EXPECT_FALSE(dialogs->CreateDialog());
    EXPECT_EQ(world.log().CountContaining(Engine::LogLevel::Error, "no dialog template"), 1);
    // A template that builds a bare object. It gets past the missing-template check and fails at
    // the next one, with a message of its own.
    Engine::Templates::Register("Tests/NotADialog", [](Engine::SceneObject&) {});
    dialogs->dialogPrefab = Engine::Templates::Load("Tests/NotADialog");
    EXPECT_FALSE(dialogs->CreateDialog());
    EXPECT_EQ(world.log().CountContaining(Engine::LogLevel::Error, "carries no DialogController"), 1);
}

}  // namespace
