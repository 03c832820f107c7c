/*
 * Checks that Append writes one JSON line per call to a file under the data folder, and that a bad
 * byte or a missing folder costs neither an exception nor the caller. The lines are read back
 * through the path that File gives, after the fixture's world has opened Prefs on a temporary
 * folder.
 */
#include "sdk/Device/CallLog.h"

#include "engine/Core/Prefs.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using Sdk::Device::CallLog;

std::vector<std::string> Lines(const std::filesystem::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class CallLogTest : public Testing::WorldTest {};

// Event names and values come from game data; a byte that is not UTF-8 must not cost the line or throw.
TEST_F(CallLogTest, TextThatIsNotUtf8IsStillOneReadableLine) {
    EXPECT_NO_THROW(
        CallLog::Append("analytics/test.jsonl", "Test", {{"call", "report_event"}, {"name", "Chest\xff"}}));
    CallLog::Append("analytics/test.jsonl", "Test", {{"call", "report_event"}, {"name", "Inter_Show"}});
    const auto lines = Lines(CallLog::File("analytics/test.jsonl"));
    ASSERT_EQ(lines.size(), 2u);
    const auto first = Engine::OrderedJson::parse(lines[0]);
    EXPECT_TRUE(first["time"].is_number());
    // The lone byte FF comes back as EF BF BD, which is U+FFFD in UTF-8, so the five letters
    // before it survive.
    EXPECT_EQ(first["name"], "Chest\xEF\xBF\xBD");
    EXPECT_EQ(Engine::OrderedJson::parse(lines[1])["name"], "Inter_Show");
    EXPECT_TRUE(world.log().Lines().empty());
}

TEST_F(CallLogTest, WithoutADataFolderTheCallIsNamedAndDropped) {
    Engine::Prefs::Close();
    EXPECT_TRUE(CallLog::File("analytics/test.jsonl").empty());
    CallLog::Append("analytics/test.jsonl", "Test", {{"call", "activate"}});
    EXPECT_EQ(
        world.log().CountContaining(Engine::LogLevel::Warning, "Test: no data folder, activate not recorded"),
        1);
    // Opens Prefs again on the same folder, undoing the Close above before the fixture is torn
    // down.
    world.ReloadPrefs();
}

}  // namespace
