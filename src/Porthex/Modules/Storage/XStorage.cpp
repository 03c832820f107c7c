/*
 * Guards the storage provider behind a readiness check and forwards to it. Has and Delete throw at
 * the call itself, while Save and Clear make the check inside a coroutine.
 */
#include "Porthex/Modules/Storage/XStorage.h"

#include "Porthex/Core/Runtime/StaticState.h"

namespace Porthex::Modules::Storage {

Engine::Task<> XStorage::InitFlow(std::unique_ptr<IStorageProvider> provider) {
    _storageProvider = std::move(provider);
    if (_storageProvider) co_await _storageProvider->Init();
    // Not reached when the provider's Init throws, so CheckInitialization goes on throwing.
    _isInitialized = true;
}

void XStorage::CheckInitialization() {
    if (!_isInitialized) throw std::logic_error("Storage is not initialized");
}

bool XStorage::Has(std::string_view key) {
    CheckInitialization();
    return _storageProvider->Has(key);
}

void XStorage::Delete(std::string_view key) {
    CheckInitialization();
    _storageProvider->Delete(key);
}

Engine::Task<> XStorage::Save() {
    CheckInitialization();
    // A flush does not lower the mark, so after the first Set later Saves flush again.
    if (_isUpdated) co_await _storageProvider->Save();
}

Engine::Task<> XStorage::Clear() {
    CheckInitialization();
    co_await _storageProvider->Clear();
}

void XStorage::ResetForTests() {
    _isInitialized = false;
    _isUpdated = false;
    _storageProvider.reset();
}

}  // namespace Porthex::Modules::Storage

PORTHEX_RESET_FOR_TESTS(XStorage) {
    Porthex::Modules::Storage::XStorage::ResetForTests();
}
