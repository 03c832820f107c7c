// Resources, the JSON record helper, start-up hooks and the log.
#include "engine/Core/Json.h"
#include "engine/Core/Resources.h"
#include "engine/Core/StartupHooks.h"
#include "support/TestWorld.h"

#include <gmock/gmock.h>

#include <fstream>

using namespace Engine;
using ::testing::ElementsAre;

namespace Sample {
// The defaults of gold, name and ratio differ from zero and empty, so a default that was kept can
// be told from a field that was reset.
struct Record {
    int gold = 5;
    std::string name = "none";
    std::vector<std::string> tags;
    double ratio = 0.5;
};
ENGINE_JSON_RECORD(Record, gold, name, tags, ratio)
}  // namespace Sample

namespace {

TEST(JsonRecordTest, MissingKeysKeepDefaultsAndWritingKeepsDeclarationOrder) {
    // Only "name" matches a field; the unknown key is skipped without failing the read.
    const auto r = FromJsonText<Sample::Record>(R"({"name":"dirt","unknown":1})");
    EXPECT_EQ(r.gold, 5);
    EXPECT_EQ(r.name, "dirt");
    EXPECT_EQ(r.ratio, 0.5);
    EXPECT_EQ(ToJsonText(r), R"({"gold":5,"name":"dirt","tags":[],"ratio":0.5})");
}

TEST(JsonRecordTest, WrongTypesAndBrokenTextFail) {
    // Three kinds of failure: a wrong type for a known field, text that breaks off, and valid JSON
    // that is not an object. Each gives an empty result.
    EXPECT_FALSE(TryFromJsonText<Sample::Record>(R"({"gold":"many"})"));
    EXPECT_FALSE(TryFromJsonText<Sample::Record>("{"));
    EXPECT_FALSE(TryFromJsonText<Sample::Record>("[]"));
}

class ResourcesTest : public ::testing::Test {
protected:
    Testing::TempFolder root;
    std::filesystem::path previous;
    void SetUp() override {
        // The root is shared by all tests, so it is kept here and put back in TearDown.
        previous = Resources::Root();
        std::filesystem::create_directories(root.path() / "Resources/Data");
        std::ofstream(root.path() / "Resources/Data/Table.json") << R"({"a":1})";
        Resources::SetRoot(root.path());
    }
    void TearDown() override { Resources::SetRoot(previous); }
};

TEST_F(ResourcesTest, TextByPathWithoutExtension) {
    // The lookup adds the Resources folder and the extension: "Data/Table" reads
    // Resources/Data/Table.json below the root.
    EXPECT_EQ(Resources::LoadText("Data/Table").value_or(""), R"({"a":1})");
    EXPECT_FALSE(Resources::LoadText("Data/Missing"));
    EXPECT_FALSE(Resources::LoadText(""));
}

TEST_F(ResourcesTest, PathsOutsideTheRootAreRefused) {
    // The file does exist, one level above Resources, so an empty answer means that the path was
    // refused and not that nothing was found. It is tried once by climbing and once by absolute
    // path.
    std::ofstream(root.path() / "secret.json") << "{}";
    EXPECT_FALSE(Resources::LoadText("../secret"));
    EXPECT_FALSE(Resources::LoadText((root.path() / "secret").string()));
}

TEST_F(ResourcesTest, FilesReadWholeAndMappedGiveTheSameBytes) {
    // The explicit length 3 is needed because the text starts with a zero byte, where a plain C
    // string would end.
    const std::string binary = std::string("\0\x01\xff", 3) + std::string(70'000, 'x') + "end";
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {{"empty.bin", ""}, {"small.bin", "abc"}, {"binary.bin", binary}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = root.path() / c.name;
        std::ofstream(file, std::ios::binary) << c.bytes;
        // The "-" equals none of the cases, so a failed read cannot pass for the empty file.
        EXPECT_EQ(Resources::ReadFile(file).value_or("-"), c.bytes);
        auto mapped = MappedFile::Open(file);
        // The empty file must open as well, although the system cannot map zero bytes.
        ASSERT_TRUE(mapped);
        // The bytes must stay readable after the mapping has changed owner.
        const auto moved = std::move(*mapped);  // a font keeps its file this way
        EXPECT_EQ(moved.bytes(), c.bytes);
    }
    EXPECT_FALSE(Resources::ReadFile(root.path() / "missing.bin"));
    EXPECT_FALSE(MappedFile::Open(root.path() / "missing.bin"));
}

TEST(StartupHooksTest, RunInTheGivenOrderAndSurviveAFailure) {
    LogCapture log;
    std::vector<std::string> ran;
    const std::vector<StartupHooks::Hook> hooks = {
        {"first", [&] { ran.push_back("first"); }},
        {"broken", [] { throw std::runtime_error("no provider"); }},
        {"last", [&] { ran.push_back("last"); }},
    };
    // The throw of the second hook ends up in the log and does not keep the third from running.
    StartupHooks::Run(hooks);
    EXPECT_THAT(ran, ElementsAre("first", "last"));
    EXPECT_TRUE(log.Contains("no provider"));
}

TEST(LogTest, PositionalFormattingAndCapture) {
    LogCapture log;
    Log::Warning("Failed to convert value for key {0} to type {1}", "ads", "bool");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
    EXPECT_EQ(log.Lines()[0].text, "Failed to convert value for key ads to type bool");
}

}  // namespace
