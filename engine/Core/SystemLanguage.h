#pragma once
// The operating system's language, as the engine names it: 44 values, Unknown when the system cannot
// tell. Names are the enumerators' own spelling ("English", "ChineseSimplified").
#include <optional>
#include <span>
#include <string_view>

namespace Engine {

enum class SystemLanguage {
    Afrikaans,
    Arabic,
    Basque,
    Belarusian,
    Bulgarian,
    Catalan,
    Chinese,
    Czech,
    Danish,
    Dutch,
    English,
    Estonian,
    Faroese,
    Finnish,
    French,
    German,
    Greek,
    Hebrew,
    Hungarian,
    Icelandic,
    Indonesian,
    Italian,
    Japanese,
    Korean,
    Latvian,
    Lithuanian,
    Norwegian,
    Polish,
    Portuguese,
    Romanian,
    Russian,
    SerboCroatian,
    Slovak,
    Slovenian,
    Spanish,
    Swedish,
    Thai,
    Turkish,
    Ukrainian,
    Vietnamese,
    ChineseSimplified,
    ChineseTraditional,
    Hindi,
    Unknown,
};

// Every value, in declaration order.
std::span<const SystemLanguage> AllSystemLanguages();
// "Unknown" for a value outside the enumeration.
std::string_view ToString(SystemLanguage language);
// The value of that exact (case-sensitive) name; nothing for any other text.
std::optional<SystemLanguage> SystemLanguageFromName(std::string_view name);

}  // namespace Engine
