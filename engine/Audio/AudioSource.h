#pragma once
// Plays clips on its object. Play starts `clip` (replacing what Play started before), Stop stops it;
// PlayOneShot plays a clip once beside everything else (sound effects overlap) and Stop leaves it alone.
// `volume` scales every play; `loop` repeats what Play starts. Disabling or destroying the component
// stops what it started.
#include "engine/Audio/Audio.h"
#include "engine/Core/Component.h"

#include <memory>
#include <vector>

namespace Engine {

class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> clip;
    bool loop = false;
    bool playOnEnable = false;

    float volume() const { return _volume; }
    void SetVolume(float volume);

    void Play();
    void Stop();
    void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1.0f);
    // Whether what Play started still sounds (a paused voice counts as playing).
    bool isPlaying() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    float _volume = 1.0f;
    Voice _main;
    std::vector<std::pair<Voice, float>> _oneShots;
};

}  // namespace Engine
