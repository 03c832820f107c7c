#pragma once
// ISO 639-1 codes of the engine's system languages.
#include "engine/Core/SystemLanguage.h"

#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace Porthex::Utils {

class Localization {
public:
    using Entry = std::pair<Engine::SystemLanguage, std::string_view>;

    // 42 entries in a fixed order; Hindi and Unknown have none.
    static std::span<const Entry> SystemLanguageToIso6391();

    // "en" for a language with no entry.
    static std::string ToIsoCode(Engine::SystemLanguage language);
    // The first entry with exactly this code (case-sensitive); Unknown when none has it.
    static Engine::SystemLanguage FromIsoCode(std::string_view isoCode);
};

}  // namespace Porthex::Utils
