#pragma once
// The player's four settings, kept in storage only (every read goes there) and announced by one event
// that outlives every level. A setter stores without a flush and then raises, changed or not.
#include "Delvik/Systems/Constants/SettingsKeys.h"
#include "Delvik/Systems/Services/Languages.h"
#include "engine/Core/Event.h"

namespace Delvik::Systems::Services {

class SettingsService {
public:
    static bool IsSoundsEnabled();
    static void SetSoundsEnabled(bool value);
    static bool IsMusicEnabled();
    static void SetMusicEnabled(bool value);
    static bool IsVibrationEnabled();
    static void SetVibrationEnabled(bool value);
    // The stored language; until the player picks one (or when the stored name is not one of ours),
    // the device's language, or English.
    static Languages Language();
    static void SetLanguage(Languages value);

    static inline Engine::Event<Constants::SettingsKeys> OnSettingsUpdate;

private:
    static bool GetSwitch(Constants::SettingsKeys key);
    static void SetSwitch(Constants::SettingsKeys key, bool value);
};

}  // namespace Delvik::Systems::Services
