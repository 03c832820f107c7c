/*
 * Forwards values to XStorage, telling an absent key from a stored one and offering a flush that
 * blocks.
 */
#include "Delvik/Systems/Services/PrefsService.h"

#include "engine/Core/Prefs.h"

namespace Delvik::Systems::Services {

using Porthex::Modules::Storage::XStorage;

void PrefsService::SetString(std::string_view key, std::string_view value) {
    XStorage::Set(key, value);
}

std::string PrefsService::GetString(std::string_view key, std::string defaultValue) {
    return XStorage::Get<std::string>(key, std::move(defaultValue));
}

std::optional<std::string> PrefsService::GetString(std::string_view key) {
    // Lets GetSerializable see a missing key as nullopt and fall back to its default.
    if (!XStorage::Has(key)) return std::nullopt;
    return XStorage::Get<std::string>(key);
}

void PrefsService::SetBool(std::string_view key, bool value) {
    XStorage::Set(key, value);
}

bool PrefsService::GetBool(std::string_view key, bool defaultValue) {
    return XStorage::Get<bool>(key, defaultValue);
}

void PrefsService::Save() {
    XStorage::Save().Forget();
}

void PrefsService::SaveAndWait() {
    Save();
    // Has to follow Save, which only starts the write; waiting first would not cover the values
    // just flushed.
    Engine::Prefs::WaitForBackgroundSave();
}

void PrefsService::Clear() {
    XStorage::Clear().Forget();
}

}  // namespace Delvik::Systems::Services
