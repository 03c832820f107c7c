/*
 * Maps languages to their names and back through a single constexpr table. Value to name is a
 * direct index, which holds because a static_assert checks that each row sits at its enumerator's
 * value; name to value is a linear search. The array of bare values is built from the same table,
 * so the two cannot drift apart.
 */
#include "engine/Core/SystemLanguage.h"

#include <array>
#include <utility>

namespace Engine {
namespace {

using L = SystemLanguage;
// A new language needs a row at its enumerator's position and a larger size. If only the size
// grows, the spare row is value-initialised to 0 and the order check stops the build.
constexpr std::array<std::pair<L, std::string_view>, 44> Names{{
    {L::Afrikaans, "Afrikaans"},
    {L::Arabic, "Arabic"},
    {L::Basque, "Basque"},
    {L::Belarusian, "Belarusian"},
    {L::Bulgarian, "Bulgarian"},
    {L::Catalan, "Catalan"},
    {L::Chinese, "Chinese"},
    {L::Czech, "Czech"},
    {L::Danish, "Danish"},
    {L::Dutch, "Dutch"},
    {L::English, "English"},
    {L::Estonian, "Estonian"},
    {L::Faroese, "Faroese"},
    {L::Finnish, "Finnish"},
    {L::French, "French"},
    {L::German, "German"},
    {L::Greek, "Greek"},
    {L::Hebrew, "Hebrew"},
    {L::Hungarian, "Hungarian"},
    {L::Icelandic, "Icelandic"},
    {L::Indonesian, "Indonesian"},
    {L::Italian, "Italian"},
    {L::Japanese, "Japanese"},
    {L::Korean, "Korean"},
    {L::Latvian, "Latvian"},
    {L::Lithuanian, "Lithuanian"},
    {L::Norwegian, "Norwegian"},
    {L::Polish, "Polish"},
    {L::Portuguese, "Portuguese"},
    {L::Romanian, "Romanian"},
    {L::Russian, "Russian"},
    {L::SerboCroatian, "SerboCroatian"},
    {L::Slovak, "Slovak"},
    {L::Slovenian, "Slovenian"},
    {L::Spanish, "Spanish"},
    {L::Swedish, "Swedish"},
    {L::Thai, "Thai"},
    {L::Turkish, "Turkish"},
    {L::Ukrainian, "Ukrainian"},
    {L::Vietnamese, "Vietnamese"},
    {L::ChineseSimplified, "ChineseSimplified"},
    {L::ChineseTraditional, "ChineseTraditional"},
    {L::Hindi, "Hindi"},
    {L::Unknown, "Unknown"},
}};

constexpr std::array<L, Names.size()> MakeValues() {
    std::array<L, Names.size()> values{};
    for (std::size_t i = 0; i < Names.size(); ++i) values[i] = Names[i].first;
    return values;
}
constexpr auto Values = MakeValues();

// The name table is indexed by the enumerator's value.
constexpr bool InDeclarationOrder() {
    for (std::size_t i = 0; i < Names.size(); ++i)
        if (static_cast<std::size_t>(Names[i].first) != i) return false;
    return true;
}
static_assert(InDeclarationOrder());

}  // namespace

std::span<const SystemLanguage> AllSystemLanguages() {
    return Values;
}

std::string_view ToString(SystemLanguage language) {
    // A negative value turns into a huge size_t, so the one upper bound below covers both ends.
    const auto i = static_cast<std::size_t>(language);
    return i < Names.size() ? Names[i].second : std::string_view("Unknown");
}

std::optional<SystemLanguage> SystemLanguageFromName(std::string_view name) {
    for (const auto& [value, text] : Names)
        if (text == name) return value;
    return std::nullopt;
}

}  // namespace Engine
