/*
 * Maps storage calls onto the engine's preferences and holds no state of its own. The typed
 * getters and setters reject an empty key first; the getters then test HasKey, so a missing key
 * gives the caller's default, or nullopt for a record. No setter here asks for a write: Save does
 * that, for all the preferences at once.
 */
#include "Porthex/Dependencies/MobilePlatform/Mobile/Runtime/MobileStorageProvider.h"

#include "engine/Core/Prefs.h"

#include <charconv>
#include <stdexcept>
#include <string>

namespace Porthex::Dependencies::MobilePlatform::Mobile::Runtime {
namespace {

using Engine::Prefs;

// Throws before the preferences are touched. Has and Delete do not call it, so an empty key goes
// through to Prefs there.
void CheckKey(std::string_view key) {
    if (key.empty()) throw std::invalid_argument("Key cannot be null or empty");
}

}  // namespace

Engine::Task<> MobileStorageProvider::Init() {
    co_return;
}

bool MobileStorageProvider::Has(std::string_view key) {
    return Prefs::HasKey(key);
}

void MobileStorageProvider::Delete(std::string_view key) {
    Prefs::DeleteKey(key);
}

Engine::Task<> MobileStorageProvider::Save() {
    // The frame only takes a snapshot; the I/O worker writes it and logs a write that fails.
    if (!Prefs::SaveInBackground()) throw std::runtime_error("Preferences could not be written to disk");
    co_return;
}

Engine::Task<> MobileStorageProvider::Clear() {
    Prefs::DeleteAll();
    co_return;
}

void MobileStorageProvider::SetInt32(std::string_view key, std::int32_t value) {
    CheckKey(key);
    Prefs::SetInt(key, value);
}

std::int32_t MobileStorageProvider::GetInt32(std::string_view key, std::int32_t defaultValue) {
    CheckKey(key);
    return Prefs::HasKey(key) ? Prefs::GetInt(key, defaultValue) : defaultValue;
}

void MobileStorageProvider::SetFloat(std::string_view key, float value) {
    CheckKey(key);
    Prefs::SetFloat(key, value);
}

float MobileStorageProvider::GetFloat(std::string_view key, float defaultValue) {
    CheckKey(key);
    return Prefs::HasKey(key) ? Prefs::GetFloat(key, defaultValue) : defaultValue;
}

void MobileStorageProvider::SetText(std::string_view key, std::string_view value) {
    CheckKey(key);
    Prefs::SetString(key, value);
}

std::string MobileStorageProvider::GetText(std::string_view key, std::string_view defaultValue) {
    CheckKey(key);
    return Prefs::HasKey(key) ? Prefs::GetString(key, defaultValue) : std::string(defaultValue);
}

void MobileStorageProvider::SetBool(std::string_view key, bool value) {
    CheckKey(key);
    // Shares the int slot with SetInt32, so a stored true also reads as 1 through GetInt32.
    Prefs::SetInt(key, value ? 1 : 0);
}

bool MobileStorageProvider::GetBool(std::string_view key, bool defaultValue) {
    CheckKey(key);
    if (!Prefs::HasKey(key)) return defaultValue;
    // Only 1 is true: a 2 stored under this key by SetInt32 reads as false.
    return Prefs::GetInt(key, defaultValue ? 1 : 0) == 1;
}

void MobileStorageProvider::SetInt64(std::string_view key, std::int64_t value) {
    CheckKey(key);
    // The int slot is set from 32-bit values, so a number such as 5000000000 is kept as text
    // instead.
    Prefs::SetString(key, std::to_string(value));
}

std::int64_t MobileStorageProvider::GetInt64(std::string_view key, std::int64_t defaultValue) {
    CheckKey(key);
    if (!Prefs::HasKey(key)) return defaultValue;
    // Stored text that is not a decimal integer reads as 0, not as the default.
    const std::string text = Prefs::GetString(key);
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed without an error. "-42" gives -42; "42x" stops at the x,
    // "+5" and empty text do not parse, and 9223372036854775808 is out of range, so these four
    // give 0.
    return ec == std::errc{} && end == text.data() + text.size() ? value : 0;
}

void MobileStorageProvider::SetRecordJson(std::string_view key, std::string_view json) {
    CheckKey(key);
    // Stored as given, without a parse, in the same string slot that SetText and SetInt64 use.
    Prefs::SetString(key, json);
}

std::optional<std::string> MobileStorageProvider::GetRecordJson(std::string_view key) {
    CheckKey(key);
    // Keeps a missing record apart from a stored empty string.
    if (!Prefs::HasKey(key)) return std::nullopt;
    return Prefs::GetString(key);
}

}  // namespace Porthex::Dependencies::MobilePlatform::Mobile::Runtime
