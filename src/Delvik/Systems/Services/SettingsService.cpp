/*
 * Maps each setting to a storage key made from its enum name and reads or writes it through
 * StorageService. The three switches share GetSwitch and SetSwitch, while the language is stored
 * as a name and parsed on each read.
 */
#include "Delvik/Systems/Services/SettingsService.h"

#include "Delvik/Systems/Services/StorageService.h"
#include "Delvik/Systems/Utils/LangExt.h"
#include "Porthex/Modules/Platform/XPlatform.h"

#include <string>

namespace Delvik::Systems::Services {

using Constants::SettingsKeys;

namespace {
std::string KeyOf(SettingsKeys key) {
    return std::string(Constants::ToString(key));
}
}  // namespace

bool SettingsService::GetSwitch(SettingsKeys key) {
    // A switch that was never stored reads as on.
    return StorageService::GetBool(KeyOf(key), true);
}

void SettingsService::SetSwitch(SettingsKeys key, bool value) {
    StorageService::SetBool(KeyOf(key), value);
    // Raised after the store, so a handler that calls the getter reads the new value.
    OnSettingsUpdate.Raise(key);
}

bool SettingsService::IsSoundsEnabled() {
    return GetSwitch(SettingsKeys::SoundEnabled);
}
void SettingsService::SetSoundsEnabled(bool value) {
    SetSwitch(SettingsKeys::SoundEnabled, value);
}
bool SettingsService::IsMusicEnabled() {
    return GetSwitch(SettingsKeys::MusicEnabled);
}
void SettingsService::SetMusicEnabled(bool value) {
    SetSwitch(SettingsKeys::MusicEnabled, value);
}
bool SettingsService::IsVibrationEnabled() {
    return GetSwitch(SettingsKeys::VibrationEnabled);
}
void SettingsService::SetVibrationEnabled(bool value) {
    SetSwitch(SettingsKeys::VibrationEnabled, value);
}

Languages SettingsService::Language() {
    const auto stored = StorageService::GetString(KeyOf(SettingsKeys::Language));
    if (stored) {
        if (const auto language = ParseLanguage(*stored)) return *language;
    }
    // Reached with nothing stored or an unknown name; the result is not written back, so it keeps
    // following the device's language.
    return Utils::LangExt::FromSystemLanguage(Porthex::Modules::Platform::XPlatform::GetLanguage());
}

void SettingsService::SetLanguage(Languages value) {
    StorageService::SetString(KeyOf(SettingsKeys::Language), ToString(value));
    OnSettingsUpdate.Raise(SettingsKeys::Language);
}

}  // namespace Delvik::Systems::Services
