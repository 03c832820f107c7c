#include "Delvik/Systems/Managers/AudioManager.h"

#include "Delvik/Systems/Utils/RandomUtils.h"

namespace Delvik::Systems::Managers {

using Utils::RandomUtils;

void AudioManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void AudioManager::PlaySfx(SfxKey key, float volume) {
    if (!_isSfxEnabled) return;
    for (const auto& entry : sfxClips) {
        if (entry.key != key) continue;
        if (const auto clip = RandomUtils::Random(entry.clips)) PlayCustomSfx(*clip, volume);
        return;
    }
}

void AudioManager::PlayCustomSfx(const std::shared_ptr<Engine::AudioClip>& clip, float volume) {
    if (!_isSfxEnabled || !clip || !sfxAudioSource) return;
    sfxAudioSource->PlayOneShot(clip, volume);
}

void AudioManager::OnEnable() {
    if (_isMusicEnabled && !musicTracks.empty()) StartMusic();
}

void AudioManager::OnDisable() {
    StopMusic();
}

void AudioManager::SetMusicEnabled(bool enabled) {
    _isMusicEnabled = enabled;
    if (!enabled) {
        StopMusic();
        return;
    }
    if (musicAudioSource && musicAudioSource->isPlaying()) return;
    // While disabled there is nothing to play on; enabling starts the music anyway.
    if (!musicTracks.empty() && isActiveAndEnabled()) StartMusic();
}

void AudioManager::StartMusic() {
    if (!musicAudioSource || musicTracks.empty()) return;
    musicAudioSource->SetVolume(musicVolume);
    _currentMusicTrack = static_cast<int>(RandomUtils::RandomIndex(musicTracks).value_or(0));
    PlayTrack();
}

void AudioManager::PlayTrack() {
    const auto& clip = musicTracks[static_cast<std::size_t>(_currentMusicTrack)];
    musicAudioSource->clip = clip;
    musicAudioSource->Play();
    // One wait at a time: a restart while an older wait still runs would advance the playlist twice.
    _waitTrackEndCoroutine.Stop();
    const float length = clip ? clip->length() : 0.0f;
    _waitTrackEndCoroutine = StartRoutine(&AudioManager::WaitTrackEnd, length);
}

Engine::Task<> AudioManager::WaitTrackEnd(Engine::Handle<AudioManager> self, float seconds) {
    co_await Engine::Delay(seconds);
    // A silent or missing track must not spin the playlist within one frame.
    if (seconds <= 0.0f) co_await Engine::NextFrame();
    // Sound runs on its own clock: a track may still be sounding for a frame when its length in game
    // time has passed. Stopping the playlist there would end the music for good.
    auto silent = Engine::WaitUntil([self] {
        return !self || !self->_isMusicEnabled || !self->musicAudioSource ||
               !self->musicAudioSource->isPlaying();
    });
    co_await silent;
    if (!self) co_return;
    auto& m = *self;
    if (!m._isMusicEnabled || !m.musicAudioSource || m.musicAudioSource->isPlaying()) co_return;
    if (m.musicTracks.empty()) co_return;
    m._currentMusicTrack = (m._currentMusicTrack + 1) % static_cast<int>(m.musicTracks.size());
    m.PlayTrack();
}

void AudioManager::StopMusic() {
    if (musicAudioSource) musicAudioSource->Stop();
    _waitTrackEndCoroutine.Stop();
}

}  // namespace Delvik::Systems::Managers
