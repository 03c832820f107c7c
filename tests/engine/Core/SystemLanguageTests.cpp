/*
 * Checks that the conversion between language values and their names is exact in both directions.
 */
#include "engine/Core/SystemLanguage.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using Engine::SystemLanguage;

namespace {

TEST(SystemLanguageTest, EveryNameParsesBackToItsValue) {
    std::set<std::string> names;
    for (const auto language : Engine::AllSystemLanguages()) {
        const auto name = Engine::ToString(language);
        // `insert` reports false for a name already present, so two languages sharing one name
        // fail here.
        EXPECT_TRUE(names.insert(std::string(name)).second) << name;
        EXPECT_EQ(Engine::SystemLanguageFromName(name), language) << name;
    }
}

TEST(SystemLanguageTest, NamesAreCaseSensitiveAndExact) {
    EXPECT_EQ(Engine::SystemLanguageFromName("ChineseSimplified"), SystemLanguage::ChineseSimplified);
    for (const char* text : {"english", "ENGLISH", " English", "", "Klingon"}) {
        EXPECT_FALSE(Engine::SystemLanguageFromName(text).has_value()) << '"' << text << '"';
    }
    // A value outside the enumeration must still give a printable name.
    EXPECT_EQ(Engine::ToString(static_cast<SystemLanguage>(999)), "Unknown");
}

}  // namespace
