/*
 * Maps languages to codes and back by scanning one constant table from the top, so both directions
 * share the same entries. Neither lookup reports an error, so a round trip is not exact for a
 * language without an entry: Unknown becomes "en", which reads back as English.
 */
#include "Porthex/Utils/Localization.h"

#include <array>

namespace Porthex::Utils {
namespace {

using L = Engine::SystemLanguage;
// The count is part of the type: a further entry needs it raised, and a removed one needs it
// lowered, or the array ends in a filler entry with an empty code.
constexpr std::array<Localization::Entry, 42> Table{{
    {L::Afrikaans, "af"},
    {L::Arabic, "ar"},
    {L::Basque, "eu"},
    {L::Belarusian, "be"},
    {L::Bulgarian, "bg"},
    {L::Catalan, "ca"},
    {L::Chinese, "zh"},
    {L::ChineseSimplified, "zh-CN"},
    {L::ChineseTraditional, "zh-TW"},
    {L::Czech, "cs"},
    {L::Danish, "da"},
    {L::Dutch, "nl"},
    {L::English, "en"},
    {L::Estonian, "et"},
    {L::Faroese, "fo"},
    {L::Finnish, "fi"},
    {L::French, "fr"},
    {L::German, "de"},
    {L::Greek, "el"},
    {L::Hebrew, "he"},
    {L::Hungarian, "hu"},
    {L::Icelandic, "is"},
    {L::Indonesian, "id"},
    {L::Italian, "it"},
    {L::Japanese, "ja"},
    {L::Korean, "ko"},
    {L::Latvian, "lv"},
    {L::Lithuanian, "lt"},
    {L::Norwegian, "no"},
    {L::Polish, "pl"},
    {L::Portuguese, "pt"},
    {L::Romanian, "ro"},
    {L::Russian, "ru"},
    {L::SerboCroatian, "sh"},
    {L::Slovak, "sk"},
    {L::Slovenian, "sl"},
    {L::Spanish, "es"},
    {L::Swedish, "sv"},
    {L::Thai, "th"},
    {L::Turkish, "tr"},
    {L::Ukrainian, "uk"},
    {L::Vietnamese, "vi"},
}};

}  // namespace

std::span<const Localization::Entry> Localization::SystemLanguageToIso6391() {
    return Table;
}

std::string Localization::ToIsoCode(Engine::SystemLanguage language) {
    for (const auto& [value, code] : Table)
        if (value == language) return std::string(code);
    return "en";
}

Engine::SystemLanguage Localization::FromIsoCode(std::string_view isoCode) {
    // The whole code has to match: "zh-CN" gives ChineseSimplified, "zh" gives Chinese, and
    // "zh-HK" finds nothing.
    for (const auto& [value, code] : Table)
        if (code == isoCode) return value;
    return L::Unknown;
}

}  // namespace Porthex::Utils
