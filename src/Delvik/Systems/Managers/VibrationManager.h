#pragma once
// Stand-in until the managers land.
#include "engine/Core/Component.h"
#include "engine/Core/Handle.h"

namespace Delvik::Systems::Managers {

class VibrationManager : public Engine::Component {
public:
    static inline Engine::Handle<VibrationManager> Instance;

    bool IsVibrationEnabled() const { return _isVibrationEnabled; }
    void SetVibrationEnabled(bool enabled) { _isVibrationEnabled = enabled; }

protected:
    void Awake() override { Instance = this; }
    void OnDestroy() override { Instance.Reset(); }

private:
    bool _isVibrationEnabled = true;
};

}  // namespace Delvik::Systems::Managers
