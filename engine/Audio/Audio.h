#pragma once
// The audio device and the global pause. The SDL2_mixer backend plays through the sound card, falling
// back to SDL's dummy driver when the default one cannot open (with no card at all and no driver chosen,
// only the sound servers are tried before it) and to the null backend if even that fails; the null backend
// plays nothing but keeps time, so that "is playing" ends after a clip's length and tests can see every play.
// Until UseMixer is called the null backend is in use. The mixer decodes a short sound at its first play;
// a long one (music) streams from its file, or, while another holds the stream, decodes on a worker, its
// voice held and counted as playing until it starts a frame or a few later.
//
// The global pause holds every voice where it is (music included) and holds new ones until it is lifted.
// Voices advance in real (unscaled) time: the game's time scale does not slow sound.
#include "engine/Audio/AudioClip.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {

// One playing sound: a slot and the generation of what was started in it.
struct Voice {
    int slot = -1;
    std::uint64_t generation = 0;
    explicit operator bool() const { return slot >= 0; }
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;
    virtual Voice Play(const std::shared_ptr<AudioClip>& clip, float volume, bool loop) = 0;
    virtual void Stop(Voice voice) = 0;
    virtual bool IsPlaying(Voice voice) const = 0;
    virtual void SetVolume(Voice voice, float volume) = 0;
    virtual void SetPaused(bool paused) = 0;
    virtual void Update(float unscaledSeconds) { (void)unscaledSeconds; }
};

class NullAudioBackend final : public AudioBackend {
public:
    struct Played {
        std::string clip;
        float volume;
        bool loop;
    };
    const char* name() const override { return "null"; }
    Voice Play(const std::shared_ptr<AudioClip>& clip, float volume, bool loop) override;
    void Stop(Voice voice) override;
    bool IsPlaying(Voice voice) const override;
    void SetVolume(Voice voice, float volume) override;
    void SetPaused(bool paused) override { _paused = paused; }
    void Update(float unscaledSeconds) override;

    // Every play since the backend was made, in order.
    const std::vector<Played>& played() const { return _played; }
    void ClearPlayed() { _played.clear(); }
    int PlayingCount() const;

private:
    struct Slot {
        std::uint64_t generation = 0;
        bool playing = false;
        bool loop = false;
        float length = 0.0f;
        float position = 0.0f;
        float volume = 1.0f;
    };
    std::vector<Slot> _slots;
    std::vector<Played> _played;
    bool _paused = false;
};

class Audio {
public:
    // Opens the sound device through SDL2_mixer (see above); answers the backend's name.
    static std::string UseMixer();
    // Back to a fresh null backend (tests); closes the device if open.
    static NullAudioBackend& UseNull();
    static AudioBackend& backend();
    // The null backend when it is the one in use, else nullptr.
    static NullAudioBackend* nullBackend();

    static void SetPaused(bool paused);
    static bool paused();

    // Advances the backend; the frame loop calls it once per frame.
    static void Update(float unscaledSeconds);
    static void Shutdown();
};

}  // namespace Engine
