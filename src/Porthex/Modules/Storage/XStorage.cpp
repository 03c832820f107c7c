#include "Porthex/Modules/Storage/XStorage.h"

#include "Porthex/Dependencies/MobilePlatform/Mobile/Runtime/MobileStorageProvider.h"

#include "Porthex/Core/Runtime/StaticState.h"

#include "engine/Core/StartupHooks.h"

namespace Porthex::Modules::Storage {

struct XStorageHook {
    static void Init() { XStorage::Init(); }
};

void XStorage::Init() {
    InitFlow().Forget();
}

Engine::Task<> XStorage::InitFlow() {
    _storageProvider =
        std::make_unique<Dependencies::MobilePlatform::Mobile::Runtime::MobileStorageProvider>();
    if (_storageProvider) co_await _storageProvider->Init();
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

ENGINE_STARTUP_HOOK(XStorage_Init) {
    Porthex::Modules::Storage::XStorageHook::Init();
}
PORTHEX_RESET_FOR_TESTS(XStorage) {
    Porthex::Modules::Storage::XStorage::ResetForTests();
}
