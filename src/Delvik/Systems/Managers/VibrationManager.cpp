/*
 * Passes vibration requests to the platform while the setting is on.
 */
#include "Delvik/Systems/Managers/VibrationManager.h"

#include "Porthex/Modules/Platform/XPlatform.h"

namespace Delvik::Systems::Managers {

void VibrationManager::OnDestroy() {
    // A newer manager may already have replaced this one.
    if (Instance == this) Instance = nullptr;
}

void VibrationManager::Vibrate(std::int64_t durationMs) {
    if (_isVibrationEnabled) Porthex::Modules::Platform::XPlatform::Vibrate(durationMs);
}

}  // namespace Delvik::Systems::Managers
