/*
 * Checks term lookup, language switching and the log messages for bad or missing data, using real
 * JSON files in a temporary folder. The fixture points the resource root at that folder and
 * reloads, so the shared localization state holds just these terms during a test. It puts the old
 * root back afterwards and reloads again.
 */
#include "engine/Core/Resources.h"
#include "engine/Localization/Localization.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace Engine;

namespace {

class LocalizationTest : public Testing::WorldTest {
protected:
    // The order matters: the old root is saved first, and the files exist before the root changes
    // and the reload reads them.
    void SetUp() override {
        _saved = Resources::Root();
        std::filesystem::create_directories(folder.path() / "Resources/Localization");
        Write("A.json", R"({"key_hello": {"English": "Hello", "Russian": "Привет"},
                            "key_only_english": {"English": "Only"}})");
        // Repeats key_hello with another text, which must lose to A.json and give the "defined
        // again" message.
        Write(
            "B.json",
            R"({"key_hello": {"English": "Again"}, "key_bye": {"English": "Bye", "Turkish": "Güle güle"}})");
        // A broken file must be logged without costing the terms of the other two.
        Write("C.json", "{ not json");
        Resources::SetRoot(folder.path());
        Localization::Reload();
        Localization::SetLanguage("English");
    }
    // The root goes back before the reload, or later tests would keep the terms of this folder.
    void TearDown() override {
        Localization::SetLanguage("English");
        Resources::SetRoot(_saved);
        Localization::Reload();
    }
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(folder.path() / "Resources/Localization" / name) << text;
    }
    Testing::TempFolder folder;
    std::filesystem::path _saved;
};

TEST_F(LocalizationTest, TermsFromEveryFileInTheCurrentLanguage) {
    EXPECT_EQ(Localization::Get("key_hello"), "Hello");  // the first definition stays
    EXPECT_EQ(Localization::Get("key_bye"), "Bye");
    ASSERT_TRUE(Localization::SetLanguage("Russian"));
    EXPECT_EQ(Localization::Get("key_hello"), "Привет");
    ASSERT_TRUE(Localization::SetLanguage("Turkish"));
    EXPECT_EQ(Localization::Get("key_bye"), "Güle güle");
    EXPECT_TRUE(world.log().Contains("does not parse"));
    EXPECT_TRUE(world.log().Contains("defined again"));
}

TEST_F(LocalizationTest, AMissingTermAnswersItsKeyAndLogsOnce) {
    // Drops the messages logged while the fixture loaded its files, so the counts below cover just
    // these lookups.
    world.log().Clear();
    EXPECT_EQ(Localization::Get("key_nowhere"), "key_nowhere");
    EXPECT_EQ(Localization::Get("key_nowhere"), "key_nowhere");
    EXPECT_EQ(world.log().CountContaining("key_nowhere"), 1);
    // A term without the current language falls back to English, also logged once.
    Localization::SetLanguage("German");
    EXPECT_EQ(Localization::Get("key_only_english"), "Only");
    EXPECT_EQ(Localization::Get("key_only_english"), "Only");
    EXPECT_EQ(world.log().CountContaining("key_only_english"), 1);
}

TEST_F(LocalizationTest, LanguageChangesAreAnnouncedAndUnknownNamesRefused) {
    int changes = 0;
    // Declared after `changes`, so it is destroyed first and its callback cannot outlive the
    // counter it refers to.
    ScopedSubscription sub(Localization::OnLanguageChanged(), [&] { ++changes; });
    EXPECT_TRUE(Localization::SetLanguage("English"));  // no change, no event
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(Localization::SetLanguage("French"));
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(Localization::SetLanguage("Klingon"));
    // Names are case-sensitive, and a refused name leaves both the current language and the event
    // count alone.
    EXPECT_FALSE(Localization::SetLanguage("english"));
    EXPECT_EQ(Localization::CurrentLanguage(), "French");
    EXPECT_EQ(changes, 1);
}

}  // namespace
