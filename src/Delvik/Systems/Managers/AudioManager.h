#pragma once
// Stand-in until the managers land.
#include "engine/Core/Component.h"
#include "engine/Core/Handle.h"

namespace Delvik::Systems::Managers {

class AudioManager : public Engine::Component {
public:
    static inline Engine::Handle<AudioManager> Instance;

    bool IsSfxEnabled() const { return _isSfxEnabled; }
    void SetSfxEnabled(bool enabled) { _isSfxEnabled = enabled; }
    bool IsMusicEnabled() const { return _isMusicEnabled; }
    void SetMusicEnabled(bool enabled) { _isMusicEnabled = enabled; }

protected:
    void Awake() override { Instance = this; }
    void OnDestroy() override { Instance.Reset(); }

private:
    bool _isSfxEnabled = true;
    bool _isMusicEnabled = true;
};

}  // namespace Delvik::Systems::Managers
