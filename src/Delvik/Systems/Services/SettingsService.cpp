#include "Delvik/Systems/Services/SettingsService.h"

#include "Delvik/Systems/Services/PrefsService.h"
#include "Delvik/Systems/Utils/LangExt.h"
#include "Porthex/Modules/Platform/XPlatform.h"

#include <string>

namespace Delvik::Systems::Services {

using Constants::SettingsKeys;
using UI::Settings::Scripts::Languages;

namespace {
std::string KeyOf(SettingsKeys key) {
    return std::string(Constants::ToString(key));
}
}  // namespace

bool SettingsService::GetSwitch(SettingsKeys key) {
    return PrefsService::GetBool(KeyOf(key), true);
}

void SettingsService::SetSwitch(SettingsKeys key, bool value) {
    PrefsService::SetBool(KeyOf(key), value);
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
    const auto stored = PrefsService::GetString(KeyOf(SettingsKeys::Language));
    if (stored) {
        if (const auto language = UI::Settings::Scripts::ParseLanguage(*stored)) return *language;
    }
    return Utils::LangExt::FromSystemLanguage(Porthex::Modules::Platform::XPlatform::GetLanguage());
}

void SettingsService::SetLanguage(Languages value) {
    PrefsService::SetString(KeyOf(SettingsKeys::Language), UI::Settings::Scripts::ToString(value));
    OnSettingsUpdate.Raise(SettingsKeys::Language);
}

}  // namespace Delvik::Systems::Services
