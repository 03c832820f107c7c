/*
 * Passes values straight to XStorage, the same store PrefsService writes to, so both classes work
 * on one set of keys.
 */
#include "Delvik/Systems/Services/StorageService.h"

#include "engine/Core/Prefs.h"

namespace Delvik::Systems::Services {

using Porthex::Modules::Storage::XStorage;

void StorageService::SetString(std::string_view key, std::string_view value) {
    XStorage::Set(key, value);
}

std::string StorageService::GetString(std::string_view key, std::string defaultValue) {
    return XStorage::Get<std::string>(key, std::move(defaultValue));
}

std::optional<std::string> StorageService::GetString(std::string_view key) {
    // SettingsService relies on this nullopt to know that no language was picked yet.
    if (!XStorage::Has(key)) return std::nullopt;
    return XStorage::Get<std::string>(key);
}

void StorageService::SetBool(std::string_view key, bool value) {
    XStorage::Set(key, value);
}

bool StorageService::GetBool(std::string_view key, bool defaultValue) {
    return XStorage::Get<bool>(key, defaultValue);
}

void StorageService::Save() {
    XStorage::Save().Forget();
}

void StorageService::SaveAndWait() {
    // Starts the write that the next call waits for, so the two cannot change places.
    Save();
    Engine::Prefs::WaitForBackgroundSave();
}

void StorageService::Clear() {
    // Returns before the erasing has finished, as Save does with its write.
    XStorage::Clear().Forget();
}

}  // namespace Delvik::Systems::Services
