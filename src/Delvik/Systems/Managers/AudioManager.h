#pragma once
// Keyed sound effects on one source (they overlap) and a playlist of music tracks on another, each
// track followed by the next once its length in game time has passed.
#include "Delvik/Systems/Managers/SfxKey.h"

#include "engine/Audio/AudioClip.h"
#include "engine/Audio/AudioSource.h"
#include "engine/Core/Component.h"
#include "engine/Core/Handle.h"

#include <memory>
#include <vector>

namespace Delvik::Systems::Managers {

class AudioManager : public Engine::Component {
public:
    struct Sfx {
        SfxKey key = SfxKey::Click;
        // One is picked at random for each play.
        std::vector<std::shared_ptr<Engine::AudioClip>> clips;
    };

    static inline Engine::Handle<AudioManager> Instance;

    // Scene-set.
    std::vector<Sfx> sfxClips;
    Engine::Handle<Engine::AudioSource> sfxAudioSource;
    // Must not loop by itself, or the playlist never advances.
    Engine::Handle<Engine::AudioSource> musicAudioSource;
    std::vector<std::shared_ptr<Engine::AudioClip>> musicTracks;
    float musicVolume = 1.0f;

    void PlaySfx(SfxKey key, float volume);
    void PlayCustomSfx(const std::shared_ptr<Engine::AudioClip>& clip, float volume);

    bool IsSfxEnabled() const { return _isSfxEnabled; }
    void SetSfxEnabled(bool enabled) { _isSfxEnabled = enabled; }
    bool IsMusicEnabled() const { return _isMusicEnabled; }
    void SetMusicEnabled(bool enabled);

    int CurrentMusicTrack() const { return _currentMusicTrack; }

protected:
    void Awake() override { Instance = this; }
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void StartMusic();
    void PlayTrack();
    void StopMusic();
    static Engine::Task<> WaitTrackEnd(Engine::Handle<AudioManager> self, float seconds);

    Engine::RoutineHandle _waitTrackEndCoroutine;
    int _currentMusicTrack = 0;
    bool _isSfxEnabled = true;
    bool _isMusicEnabled = true;
};

}  // namespace Delvik::Systems::Managers
