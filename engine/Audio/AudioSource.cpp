/*
 * Drives the current audio backend through voices: one main voice for Play, and a list for
 * one-shots, kept so that OnDisable can stop them.
 */
#include "engine/Audio/AudioSource.h"

#include <algorithm>

namespace Engine {

void AudioSource::SetVolume(float volume) {
    _volume = std::clamp(volume, 0.0f, 1.0f);
    if (_main) Audio::backend().SetVolume(_main, _volume);
}

void AudioSource::Play() {
    auto& backend = Audio::backend();
    if (_main) backend.Stop(_main);
    // Cleared before the clip check, so that Play without a clip leaves the source stopped.
    _main = {};
    if (!clip) return;
    _main = backend.Play(clip, _volume, loop);
}

void AudioSource::Stop() {
    if (_main) Audio::backend().Stop(_main);
    _main = {};
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    if (!oneShot) return;
    auto& backend = Audio::backend();
    // Finished one-shots are dropped here, which keeps the list from growing with every effect
    // played.
    std::erase_if(_oneShots, [&backend](const auto& v) { return !backend.IsPlaying(v.first); });
    // Volume 0.5 with scale 3 gives 1.5, clamped to 1.
    const Voice v = backend.Play(oneShot, std::clamp(_volume * volumeScale, 0.0f, 1.0f), false);
    if (v) _oneShots.emplace_back(v, volumeScale);
}

bool AudioSource::isPlaying() const {
    return _main && Audio::backend().IsPlaying(_main);
}

void AudioSource::OnEnable() {
    if (playOnEnable) Play();
}

void AudioSource::OnDisable() {
    auto& backend = Audio::backend();
    Stop();
    for (const auto& v : _oneShots) backend.Stop(v.first);
    _oneShots.clear();
}

}  // namespace Engine
