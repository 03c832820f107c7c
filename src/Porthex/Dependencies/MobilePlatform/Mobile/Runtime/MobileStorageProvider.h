#pragma once
// Storage over the engine's preferences. Encoding: int32, float and text in their own slots; bool as
// 1/0 in the int slot; int64 as decimal text; other records as JSON text. Keys are stored unchanged.
#include "Porthex/Modules/Storage/IStorageProvider.h"

namespace Porthex::Dependencies::MobilePlatform::Mobile::Runtime {

class MobileStorageProvider final : public Modules::Storage::IStorageProvider {
public:
    Engine::Task<> Init() override;
    bool Has(std::string_view key) override;
    void Delete(std::string_view key) override;
    // Hands a snapshot of the preferences to the engine's I/O worker. The task faults when no write can
    // start (no data folder, nor a way to make it again); a write that fails later is logged.
    Engine::Task<> Save() override;
    // Removes every key, also those written past this provider; not flushed.
    Engine::Task<> Clear() override;

protected:
    void SetInt32(std::string_view key, std::int32_t value) override;
    std::int32_t GetInt32(std::string_view key, std::int32_t defaultValue) override;
    void SetFloat(std::string_view key, float value) override;
    float GetFloat(std::string_view key, float defaultValue) override;
    void SetText(std::string_view key, std::string_view value) override;
    std::string GetText(std::string_view key, std::string_view defaultValue) override;
    void SetBool(std::string_view key, bool value) override;
    bool GetBool(std::string_view key, bool defaultValue) override;
    void SetInt64(std::string_view key, std::int64_t value) override;
    std::int64_t GetInt64(std::string_view key, std::int64_t defaultValue) override;
    void SetRecordJson(std::string_view key, std::string_view json) override;
    std::optional<std::string> GetRecordJson(std::string_view key) override;
};

}  // namespace Porthex::Dependencies::MobilePlatform::Mobile::Runtime
