#pragma once
// A screen that hears the language setting change before the level has applied it would draw its
// terms in the old language: it applies the setting itself first (applying it twice changes nothing).
#include "Delvik/Systems/Services/SettingsService.h"
#include "Delvik/UI/Settings/Scripts/Languages.h"

#include "engine/Localization/Localization.h"

namespace Delvik::UI::Common::Scripts {

inline void ApplyLanguageSetting() {
    Engine::Localization::SetLanguage(
        Settings::Scripts::ToString(Systems::Services::SettingsService::Language()));
}

}  // namespace Delvik::UI::Common::Scripts
