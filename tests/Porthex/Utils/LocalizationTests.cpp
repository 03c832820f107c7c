/*
 * Checks the table between engine languages and ISO codes in both directions. The directions
 * differ on a miss: a language without an entry becomes "en", while a code without one becomes
 * Unknown. The last test walks the whole table, so that a new or changed entry is covered without
 * a row of its own.
 */
#include "Porthex/Utils/Localization.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using Engine::SystemLanguage;
using Porthex::Utils::Localization;

namespace {

TEST(LocalizationTest, ToIsoCode) {
    // Hindi and Unknown have no entry and show the fallback. It is one-way: "en" does not lead
    // back to either.
    const struct {
        SystemLanguage language;
        const char* code;
    } rows[] = {
        {SystemLanguage::Portuguese, "pt"},
        {SystemLanguage::ChineseSimplified, "zh-CN"},
        {SystemLanguage::ChineseTraditional, "zh-TW"},
        {SystemLanguage::SerboCroatian, "sh"},
        {SystemLanguage::Vietnamese, "vi"},
        {SystemLanguage::Afrikaans, "af"},
        {SystemLanguage::Hindi, "en"},
        {SystemLanguage::Unknown, "en"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(Localization::ToIsoCode(row.language), row.code) << Engine::ToString(row.language);
    }
}

TEST(LocalizationTest, FromIsoCodeIsExactAndCaseSensitive) {
    const struct {
        const char* code;
        SystemLanguage language;
    } rows[] = {
        {"pt", SystemLanguage::Portuguese},
        {"zh", SystemLanguage::Chinese},
        {"zh-TW", SystemLanguage::ChineseTraditional},
        {"PT", SystemLanguage::Unknown},
        {"zh-cn", SystemLanguage::Unknown},
        {"hi", SystemLanguage::Unknown},
        {"", SystemLanguage::Unknown},
        {"pt ", SystemLanguage::Unknown},
    };
    for (const auto& row : rows) {
        // The quotes in the message make the empty code and the trailing space in "pt " visible.
        EXPECT_EQ(Localization::FromIsoCode(row.code), row.language) << '"' << row.code << '"';
    }
}

// A duplicated language or code in the table would send FromIsoCode to the wrong language.
TEST(LocalizationTest, EveryEntryRoundTripsAndNeitherHindiNorUnknownHasOne) {
    std::set<SystemLanguage> seen;
    for (const auto& [language, code] : Localization::SystemLanguageToIso6391()) {
        EXPECT_TRUE(seen.insert(language).second) << Engine::ToString(language);
        // If two languages shared a code, the lookup could return only one of them, and the other
        // would fail here.
        EXPECT_EQ(Localization::FromIsoCode(Localization::ToIsoCode(language)), language) << code;
    }
    EXPECT_FALSE(seen.contains(SystemLanguage::Hindi));
    EXPECT_FALSE(seen.contains(SystemLanguage::Unknown));
    // The two are Hindi and Unknown. With duplicates ruled out above, equality means every other
    // engine language has an entry: 10 languages would need 8. A language added to the engine
    // without one fails here.
    EXPECT_EQ(seen.size() + 2, Engine::AllSystemLanguages().size());
}

}  // namespace
