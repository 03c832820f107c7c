#pragma once
// The game's JSON records read back from storage. Their numbers are all 32-bit whole numbers: a
// damaged or hand-edited text must not wrap a balance or a level, so numbers beyond 32 bits are
// clamped and fractions cut toward zero before the record is built.
#include "Delvik/Systems/Services/StorageService.h"
#include "engine/Core/Json.h"
#include "engine/Core/Log.h"

#include <string_view>

namespace Delvik::Systems::Services {

struct StoredRecords {
    // Answers whether any number changed.
    static bool ClampWholeNumbers(Engine::OrderedJson& json);

    // `defaultValue` when nothing or an empty text is stored under `key`; throws
    // nlohmann::json::exception for a text that does not parse or does not fit the record.
    template <typename T>
    static T Read(std::string_view key, T defaultValue) {
        const auto text = StorageService::GetString(key);
        if (!text || text->empty()) return defaultValue;
        auto json = Engine::OrderedJson::parse(*text);
        if (ClampWholeNumbers(json)) {
            Engine::Log::Warning("Stored {0} holds numbers beyond 32 bits; they are clamped", key);
        }
        return json.template get<T>();
    }
};

}  // namespace Delvik::Systems::Services
