/*
 * Awake publishes the component as the shared Instance and OnDestroy withdraws it, so callers
 * reach it between the two. The flag starts as enabled, and Vibrate reads it on each call.
 */
#pragma once
// Vibration, gated by the player's setting.
#include "engine/Core/Component.h"
#include "engine/Core/Handle.h"

#include <cstdint>

namespace Delvik::Systems::Managers {

class VibrationManager : public Engine::Component {
public:
    static inline Engine::Handle<VibrationManager> Instance;

    bool IsVibrationEnabled() const { return _isVibrationEnabled; }
    void SetVibrationEnabled(bool enabled) { _isVibrationEnabled = enabled; }
    void Vibrate(std::int64_t durationMs);

protected:
    void Awake() override { Instance = this; }
    void OnDestroy() override;

private:
    bool _isVibrationEnabled = true;
};

}  // namespace Delvik::Systems::Managers
