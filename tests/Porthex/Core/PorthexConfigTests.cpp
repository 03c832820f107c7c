/*
 * Checks how stored JSON values are read as typed configuration values, and what a read answers
 * when the key, the file or a usable type is absent. A test writes PorthexConfig.json under a
 * temporary resource root, drops the configuration loaded before, reads a key, then compares both
 * the answer and the log. The loaded configuration is shared static state, so a reset has to come
 * between changing the file or root and the next read. Table-driven tests repeat that cycle for
 * each row.
 */
#include "Porthex/Core/Runtime/Configs/PorthexConfig.h"

#include "Porthex/Support/PorthexTest.h"

#include "engine/Core/Resources.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <limits>
#include <optional>
#include <string>

using Engine::LogLevel;
using Porthex::Core::Runtime::Configs::PorthexConfig;

namespace {

// One conversion case. Where defaultValue equals expected, as in the bool row for [true], the
// answer alone can't tell a conversion from a fallback, so warns decides it.
template <typename T>
struct Row {
    const char* stored;
    T defaultValue;
    T expected;
    bool warns;
};

// Each test gets its own resource root holding (or not) Resources/Porthex/PorthexConfig.json.
class PorthexConfigTest : public Testing::PorthexTest {
protected:
    // Remembers the root in force before switching, so that the destructor can put it back. The
    // loaded configuration is not reset here: a test that doesn't go through WriteConfig has to
    // call ResetForTests itself.
    PorthexConfigTest() : _previousRoot(Engine::Resources::Root()) {
        Engine::Resources::SetRoot(_root.path());
    }
    // Runs before the members are destroyed, so the resource root has stopped pointing at the
    // temporary folder by the time _root goes.
    ~PorthexConfigTest() override { Engine::Resources::SetRoot(_previousRoot); }

    // Replaces the whole file, so a test can call it repeatedly with new text. The temporary
    // stream closes at the end of its statement, which puts the text on disk before the reset lets
    // the next read load it. Clearing the log last makes later counts cover that read alone.
    void WriteConfig(const std::string& text) {
        const auto folder = _root.path() / "Resources" / "Porthex";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "PorthexConfig.json") << text;
        PorthexConfig::ResetForTests();
        world.log().Clear();
    }
    // A configuration holding only {"key": <json>}.
    void WriteValue(const std::string& json) { WriteConfig("{\"key\": " + json + "}"); }

    // Each row: {"key": stored} read as T must answer `expected`, with one conversion warning or none.
    template <typename T>
    void CheckRows(const char* typeName, std::initializer_list<Row<T>> rows) {
        // The doubled word is intended: the first "key" belongs to the message and the second is
        // the name of the key that WriteValue stores.
        const std::string warning = std::string("Failed to convert value for key key to type ") + typeName;
        for (const auto& row : rows) {
            SCOPED_TRACE(::testing::Message() << typeName << " from " << row.stored);
            WriteValue(row.stored);
            EXPECT_EQ(PorthexConfig::GetConfigValue<T>("key", row.defaultValue), row.expected);
            EXPECT_EQ(world.log().CountContaining(LogLevel::Warning, warning), row.warns ? 1 : 0);
            // The total is checked as well, so an extra line of another level or wording fails the
            // row too.
            EXPECT_EQ(world.log().Lines().size(), row.warns ? 1u : 0u);
        }
    }

    // The root from before the fixture switched, for reading the real file instead of a temporary
    // one.
    const std::filesystem::path& PackagedRoot() const { return _previousRoot; }

private:
    Testing::TempFolder _root;
    std::filesystem::path _previousRoot;
};

// Numbers convert by being non-zero, so -3 is true and 0.0 is false. Text converts when it spells
// true or false in any of the tried letter cases; "yes" and "1" as text fall back with a warning,
// although the number 1 converts.
TEST_F(PorthexConfigTest, BooleanConversion) {
    CheckRows<bool>("bool", {
                                {"true", false, true, false},
                                {"\"true\"", false, true, false},
                                {"\"TRUE\"", false, true, false},
                                {"\"False\"", true, false, false},
                                {"1", false, true, false},
                                {"0", true, false, false},
                                {"-3", false, true, false},
                                {"0.0", true, false, false},
                                {"{\"on\": true}", false, false, true},
                                {"[true]", true, true, true},
                                {"null", true, true, true},
                                {"\"yes\"", false, false, true},
                                {"\"1\"", false, false, true},
                            });
}

TEST_F(PorthexConfigTest, IntegerConversion) {
    CheckRows<std::int32_t>("int32", {
                                         {"42", 0, 42, false},
                                         {"\"-17\"", 0, -17, false},
                                         {"true", 0, 1, false},
                                         {"2.5", 0, 2, false},
                                         {"3.5", 0, 4, false},
                                         {"3000000000", 7, 7, true},
                                         {"\"1.5\"", 7, 7, true},
                                         {"\"\"", 7, 7, true},
                                         {"null", 7, 7, true},
                                     });
    CheckRows<std::int64_t>("int64", {
                                         {"3000000000", 0, 3000000000LL, false},
                                         {"\"-9000000000\"", 0, -9000000000LL, false},
                                         {"1e30", 5, 5, true},
                                     });
    CheckRows<double>("double", {
                                    {"2", 0.0, 2.0, false},
                                    {"\"0.25\"", 0.0, 0.25, false},
                                    {"\"x\"", 1.5, 1.5, true},
                                });
}

// Scalars turn into their JSON spelling, while objects and arrays keep the default and warn. Null
// differs from the bool and int32 cases: it gives empty text without a warning, not the default
// "d".
TEST_F(PorthexConfigTest, TextConversion) {
    CheckRows<std::string>("string", {
                                         {"\"unit-1\"", "d", "unit-1", false},
                                         {"\"\"", "d", "", false},
                                         {"42", "d", "42", false},
                                         {"-7", "d", "-7", false},
                                         {"1.5", "d", "1.5", false},
                                         {"true", "d", "true", false},
                                         {"null", "d", "", false},
                                         {"{\"a\": 1}", "d", "d", true},
                                         {"[\"a\"]", "d", "d", true},
                                     });
}

TEST_F(PorthexConfigTest, NullReadsAsAbsentTextWithoutAWarning) {
    WriteValue("null");
    // The default is "d", so an empty optional shows that a stored null wins over the default.
    EXPECT_EQ(PorthexConfig::GetConfigValue<std::optional<std::string>>("key", std::string("d")),
              std::nullopt);
    WriteValue("\"\"");
    // The default is swapped to nullopt, so the empty text can come from the stored value alone.
    EXPECT_EQ(PorthexConfig::GetConfigValue<std::optional<std::string>>("key", std::nullopt), "");
    EXPECT_TRUE(world.log().Lines().empty());
}

TEST_F(PorthexConfigTest, MissingKeyAnswersTheDefaultSilently) {
    WriteConfig(R"({"AppLovinBannerUnitId": "b"})");
    EXPECT_EQ(PorthexConfig::GetConfigValue<std::string>("AppLovinRewardedUnitId", "fallback"), "fallback");
    EXPECT_TRUE(PorthexConfig::GetConfigValue<bool>("AppMetricaSendAdRevenue", true));
    EXPECT_EQ(PorthexConfig::GetConfigValue("AppLovinBannerUnitId", ""), "b");
    EXPECT_TRUE(world.log().Lines().empty());
}

TEST_F(PorthexConfigTest, MissingFileLogsOnceAtTheFirstRead) {
    PorthexConfig::ResetForTests();
    world.log().Clear();
    // The reset by itself must not load the file; the error belongs to the first read below.
    EXPECT_TRUE(world.log().Lines().empty());

    EXPECT_EQ(PorthexConfig::GetConfigValue<std::string>("AppMetricaApiKey", "k"), "k");
    EXPECT_EQ(world.log().CountContaining(LogLevel::Error, "Config file not found in Resources/Porthex/"), 1);

    // Loaded once: a file appearing later is not read, and later reads say nothing.
    const auto folder = Engine::Resources::Root() / "Resources" / "Porthex";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "PorthexConfig.json") << R"({"AppMetricaSendAdRevenue": true})";
    // The new file says true, so an answer of false shows that it was not picked up.
    EXPECT_FALSE(PorthexConfig::GetConfigValue<bool>("AppMetricaSendAdRevenue", false));
    EXPECT_EQ(PorthexConfig::GetConfigValue<std::int32_t>("Other", 3), 3);
    EXPECT_EQ(world.log().Lines().size(), 1u);
}

// Covers an array, a number, a string, a truncated object and an empty file. Unlike a missing
// file, these leave no line in the log.
TEST_F(PorthexConfigTest, FileThatIsNotAnObjectLeavesEveryKeyAtItsDefault) {
    for (const char* text :
         {R"(["AppMetricaApiKey", "x"])", "17", "\"text\"", "{\"AppMetricaApiKey\": ", ""}) {
        SCOPED_TRACE(text);
        WriteConfig(text);
        EXPECT_EQ(PorthexConfig::GetConfigValue<std::string>("AppMetricaApiKey", "d"), "d");
        EXPECT_TRUE(world.log().Lines().empty());
    }
}

// The packaged file: every key the package reads is there with a type that converts.
TEST_F(PorthexConfigTest, PackagedFileHoldsEveryKey) {
    // The reset must follow the root change, or the reads below could be answered from a
    // configuration loaded under another root.
    Engine::Resources::SetRoot(PackagedRoot());
    PorthexConfig::ResetForTests();
    for (const char* key : {"AppLovinBannerUnitId", "AppLovinInterstitialUnitId", "AppLovinRewardedUnitId"}) {
        EXPECT_NE(PorthexConfig::GetConfigValue<std::string>(key, ""), "") << key;
    }
    EXPECT_EQ(PorthexConfig::GetConfigValue<std::optional<std::string>>("AppMetricaApiKey", std::nullopt),
              "");
    // A missing key answers its default silently, so the default passed here is false: true has to
    // come from the file.
    EXPECT_TRUE(PorthexConfig::GetConfigValue<bool>("AppMetricaSendAdRevenue", false));
    EXPECT_TRUE(PorthexConfig::GetConfigValue<bool>("FirebaseAnalyticsSendAdRevenue", false));
    EXPECT_TRUE(world.log().Lines().empty());
}

}  // namespace
