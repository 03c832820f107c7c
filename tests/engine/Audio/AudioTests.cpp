/*
 * Checks playback on two backends: voices, pausing and volume on a null backend that records what
 * was played, and driver choice, streaming and decoding on the SDL mixer. The backend is shared by
 * everything that plays sound, so the fixture selects the null one before and after each test.
 * Mixer tests also change SDL_AUDIODRIVER and put it back at their end. WriteWav supplies real
 * files where a clip has to be loaded from disk.
 */
#include "engine/Audio/Audio.h"
#include "engine/Audio/AudioSource.h"
#include "engine/Core/Resources.h"
#include "engine/Core/Time.h"
#include "support/TestWorld.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

using namespace Engine;

namespace {

// A mono 16-bit WAV of `seconds` of silence.
void WriteWav(const std::filesystem::path& file, int rate, float seconds) {
    // A fraction of a sample is cut off: 8000 Hz for 0.25 s gives 2000 samples, or 4000 data bytes
    // at two bytes each.
    const std::uint32_t samples = static_cast<std::uint32_t>(rate * seconds);
    const std::uint32_t dataBytes = samples * 2;
    std::ofstream out(file, std::ios::binary);
    // Both helpers write the value's bytes in memory order, which matches WAV's little-endian
    // fields on a little-endian machine.
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: of the 44 header bytes 36 remain, so 4000
    // data bytes give 4036.
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    // The format block is 16 bytes long: PCM, one channel, sample rate, bytes per second, bytes
    // per sample frame, bits per sample. Order and widths are fixed by the format.
    u32(16);
    u16(1);
    u16(1);
    u32(static_cast<std::uint32_t>(rate));
    u32(static_cast<std::uint32_t>(rate * 2));
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    std::vector<char> zeros(dataBytes, 0);
    out.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
}

class AudioTest : public Testing::WorldTest {
protected:
    void SetUp() override { null = &Audio::UseNull(); }
    // Runs even when a failed ASSERT leaves a test early, so the mixer does not stay selected for
    // the next one.
    void TearDown() override { Audio::UseNull(); }
    AudioSource& MakeSource() { return *world.scene().CreateObject("speaker").AddComponent<AudioSource>(); }
    // The backend belongs to Audio. Tests that switch to the mixer do not use this pointer
    // afterwards.
    NullAudioBackend* null = nullptr;
};

TEST_F(AudioTest, AClipPlaysForItsLengthInRealTimeWhateverTheTimeScale) {
    auto& source = MakeSource();
    source.clip = AudioClip::CreateSilent("track", 1.0f);
    source.SetVolume(0.4f);
    source.Play();
    EXPECT_TRUE(source.isPlaying());
    Time::SetTimeScale(0.0f);  // the game's pause does not hold sound by itself
    world.StepSeconds(0.5);
    EXPECT_TRUE(source.isPlaying());
    // 0.5 + 0.6 = 1.1 s passes the clip's 1 s although the time scale is still zero.
    world.StepSeconds(0.6);
    EXPECT_FALSE(source.isPlaying());
    ASSERT_EQ(null->played().size(), 1u);
    EXPECT_EQ(null->played()[0].clip, "track");
    EXPECT_FLOAT_EQ(null->played()[0].volume, 0.4f);
}

TEST_F(AudioTest, TheGlobalPauseHoldsEveryVoice) {
    auto& music = MakeSource();
    music.clip = AudioClip::CreateSilent("music", 1.0f);
    music.Play();
    music.PlayOneShot(AudioClip::CreateSilent("click", 0.5f));
    Audio::SetPaused(true);
    // Three seconds would outlast both the 1 s music and the 0.5 s click if the pause did not hold
    // them.
    world.StepSeconds(3.0);
    EXPECT_TRUE(music.isPlaying());
    EXPECT_EQ(null->PlayingCount(), 2);
    Audio::SetPaused(false);
    // Ends the 0.5 s click and leaves the music 0.4 s, which the next 0.5 s uses up.
    world.StepSeconds(0.6);
    EXPECT_EQ(null->PlayingCount(), 1);
    world.StepSeconds(0.5);
    EXPECT_FALSE(music.isPlaying());
}

TEST_F(AudioTest, PlayReplacesOneShotsOverlapAndDisablingStopsAll) {
    auto& source = MakeSource();
    auto a = AudioClip::CreateSilent("a", 5.0f);
    auto shot = AudioClip::CreateSilent("shot", 5.0f);
    source.clip = a;
    source.Play();
    source.Play();  // restarts: still one voice of its own
    source.PlayOneShot(shot, 0.5f);
    source.PlayOneShot(shot, 0.5f);
    // One voice from Play, restarted rather than doubled, and two overlapping one-shots.
    EXPECT_EQ(null->PlayingCount(), 3);
    source.Stop();  // leaves the one-shots alone
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(null->PlayingCount(), 2);
    source.loop = true;
    source.Play();
    // Twice the length of the 5 s clips: the one-shots have run out by now, and the loop is the
    // one voice left for the deactivation to end.
    world.StepSeconds(10.0);
    EXPECT_TRUE(source.isPlaying());  // a loop never ends by itself
    source.sceneObject().SetActive(false);
    EXPECT_EQ(null->PlayingCount(), 0);
}

TEST_F(AudioTest, ClipsLoadByPathWithTheirLengthAndMissingOnesAreLoggedOnce) {
    Testing::TempFolder folder;
    std::filesystem::create_directories(folder.path() / "Resources/Audio/Sfx");
    WriteWav(folder.path() / "Resources/Audio/Sfx/Click.wav", 8000, 0.25f);
    // The resource root and the clip cache outlive the test. The cache is cleared before, so that
    // the clip comes from this folder, and after, so that no later test gets a clip whose folder
    // is gone.
    const auto saved = Resources::Root();
    Resources::SetRoot(folder.path());
    AudioClip::ClearCache();
    const auto clip = AudioClip::Load("Audio/Sfx/Click");
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->length(), 0.25f, 1e-3f);
    EXPECT_EQ(AudioClip::Load("Audio/Sfx/Click"), clip);  // cached
    // Asked for twice on purpose: the second miss must not add a second log line.
    EXPECT_FALSE(AudioClip::Load("Audio/Sfx/Nothing"));
    EXPECT_FALSE(AudioClip::Load("Audio/Sfx/Nothing"));
    EXPECT_EQ(world.log().CountContaining("Audio/Sfx/Nothing"), 1);
    Resources::SetRoot(saved);
    AudioClip::ClearCache();
}

TEST_F(AudioTest, TheMixerFallsBackToTheDummyDriverWhenTheDefaultCannotOpen) {
    Testing::TempFolder folder;
    WriteWav(folder.path() / "beep.wav", 22050, 0.5f);
    const char* previous = std::getenv("SDL_AUDIODRIVER");
    // Copied because setenv may invalidate the pointer getenv returned; afterwards the pointer
    // only tells whether the variable was set at all.
    const std::string saved = previous ? previous : "";
    // SDL has no driver of this name, so the first attempt to open fails and the fallback has to
    // step in.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    const auto name = Audio::UseMixer();
    EXPECT_EQ(name, "dummy");
    EXPECT_TRUE(world.log().Contains("did not open"));
    // A voice that starts and stops shows that the mixer really works on the fallback driver, not
    // just that its name is reported.
    auto& source = MakeSource();
    source.clip = AudioClip::LoadFile(folder.path() / "beep.wav");
    source.Play();
    EXPECT_TRUE(source.isPlaying());
    source.Stop();
    EXPECT_FALSE(source.isPlaying());
    Audio::UseNull();
    if (previous)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}

// A music-length sound streams; others while the stream is taken decode on a worker, their voice held
// until the samples are in.
TEST_F(AudioTest, LongSoundsStreamOrDecodeOnAWorkerAndAStopOrADamagedFileEndsTheWaitingVoice) {
    Testing::TempFolder folder;
    const auto music = folder.path() / "music.wav";
    const auto damaged = folder.path() / "damaged.wav";
    WriteWav(music, 44100, 3.0f);  // past the size decoded at once
    WriteWav(damaged, 44100, 3.0f);
    const char* previous = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = previous ? previous : "";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(Audio::UseMixer(), "dummy");
    auto& source = MakeSource();
    source.clip = AudioClip::LoadFile(music);
    source.loop = true;
    auto& stopped = MakeSource();
    stopped.clip = AudioClip::LoadFile(music);
    stopped.loop = true;
    auto& broken = MakeSource();
    broken.clip = AudioClip::LoadFile(damaged);
    // Overwritten after LoadFile and before Play: the clip was made from a good file, so the
    // damage comes to light only in decoding.
    std::ofstream(damaged, std::ios::binary | std::ios::trunc)
        << std::string(300'000, 'x');  // changed on disk
    // The order matters: the first to play takes the stream, and the other two have to decode on a
    // worker.
    source.Play();
    stopped.Play();
    broken.Play();
    EXPECT_TRUE(source.isPlaying());   // streaming
    EXPECT_TRUE(stopped.isPlaying());  // held for it while it decodes
    EXPECT_TRUE(broken.isPlaying());
    // Called straight after Play, to stop the voice while its samples may still be on their way.
    stopped.Stop();
    // Waits for the failure to be logged, at most 200 * 5 ms, about a second, and keeps the audio
    // updated meanwhile.
    for (int i = 0; i < 200 && !world.log().Contains("cannot decode"); ++i) {
        SDL_Delay(5);
        Audio::Update(0.005f);
    }
    // Gives the worker that decodes for the stopped voice time to finish too, so that late samples
    // would have the chance to revive it.
    SDL_Delay(50);
    Audio::Update(0.05f);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_FALSE(stopped.isPlaying());  // a stop before the samples were in is not undone by them
    EXPECT_FALSE(broken.isPlaying());
    EXPECT_EQ(world.log().CountContaining("cannot decode"), 1);
    source.Stop();
    EXPECT_FALSE(source.isPlaying());
    stopped.Play();  // the stream is free again
    EXPECT_TRUE(stopped.isPlaying());
    Audio::UseNull();
    if (previous)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}

// Where the machine has no sound card, ALSA would print its configuration errors before SDL moves on.
TEST_F(AudioTest, WithoutASoundCardTheMixerGoesQuietlyToTheDummyDriver) {
    // With an error code the iterator does not throw when /dev/snd is missing: the loop is simply
    // empty and the test goes on.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/snd", ec)) {
        // ALSA names playback and capture devices "pcm..."; the folder can hold other entries,
        // such as a timer, without any card.
        if (entry.path().filename().string().starts_with("pcm"))
            GTEST_SKIP() << "this machine has a sound card";
    }
    const char* previous = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = previous ? previous : "";
    // SDL takes a driver from the variable or from the hint, so both are cleared to leave the
    // choice to the mixer.
    unsetenv("SDL_AUDIODRIVER");
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    ::testing::internal::CaptureStderr();
    // ALSA prints to stderr by itself, past the engine's log, so the output is captured around
    // this call.
    const auto name = Audio::UseMixer();
    const std::string noise = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(name, "dummy");
    EXPECT_EQ(noise.find("ALSA"), std::string::npos) << noise;
    // Here the dummy driver is the normal choice, not a fallback after a failed open, so no
    // warning is due.
    EXPECT_FALSE(world.log().Contains("did not open"));
    Audio::UseNull();
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (previous) setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
}

}  // namespace
