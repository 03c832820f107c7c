#include "engine/Core/Prefs.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <thread>

using namespace Engine;

namespace {

class PrefsTest : public Testing::WorldTest {};

TEST_F(PrefsTest, TypedSlotsRoundTripThroughTheFile) {
    Prefs::SetInt("int", -2147483647 - 1);
    Prefs::SetFloat("float", 0.1f);
    Prefs::SetString("text", "Zürich \"quoted\"\n");
    Prefs::SetString("empty", "");
    ASSERT_TRUE(Prefs::Save());
    world.ReloadPrefs();
    EXPECT_EQ(Prefs::GetInt("int"), -2147483647 - 1);
    EXPECT_EQ(Prefs::GetFloat("float"), 0.1f);
    EXPECT_EQ(Prefs::GetString("text"), "Zürich \"quoted\"\n");
    EXPECT_TRUE(Prefs::HasKey("empty"));
    EXPECT_EQ(Prefs::GetString("empty", "default"), "");
}

TEST_F(PrefsTest, TextThatIsNotUtf8StillSaves) {
    Prefs::SetString("bad", "ok\xff\xfe");
    Prefs::SetInt("other", 5);
    ASSERT_TRUE(Prefs::Save());
    world.ReloadPrefs();
    EXPECT_EQ(Prefs::GetInt("other"), 5);
    EXPECT_EQ(Prefs::GetString("bad").rfind("ok", 0), 0u);
}

TEST_F(PrefsTest, OtherTypeOrMissingKeyAnswersTheDefault) {
    Prefs::SetString("k", "text");
    EXPECT_EQ(Prefs::GetInt("k", 7), 7);
    EXPECT_EQ(Prefs::GetFloat("missing", 1.5f), 1.5f);
    Prefs::SetInt("k", 3);  // a key holds one slot: the new type replaces the old
    EXPECT_EQ(Prefs::GetString("k", "none"), "none");
    EXPECT_EQ(Prefs::GetInt("k"), 3);
}

TEST_F(PrefsTest, NothingReachesTheDiskBeforeSave) {
    Prefs::SetInt("a", 1);
    world.ReloadPrefs();
    EXPECT_FALSE(Prefs::HasKey("a"));
}

TEST_F(PrefsTest, DeleteKeyAndDeleteAll) {
    Prefs::SetInt("a", 1);
    Prefs::SetInt("b", 2);
    Prefs::DeleteKey("a");
    Prefs::DeleteKey("never");
    EXPECT_FALSE(Prefs::HasKey("a"));
    EXPECT_TRUE(Prefs::HasKey("b"));
    Prefs::DeleteAll();
    EXPECT_FALSE(Prefs::HasKey("b"));
}

TEST_F(PrefsTest, UnreadableFileIsKeptAsideAndTheStoreStartsEmpty) {
    const std::vector<std::string> damaged = {
        "{ not json",
        R"({"version":1,"values":{"a":{"type":"int","value":"x"}}})",
        R"({"version":1,"values":{"a":{"type":"blob","value":1}}})",
        R"([1,2,3])",
    };
    for (const auto& text : damaged) {
        std::ofstream(world.dataFolder() / Prefs::FileName) << text;
        world.log().Clear();
        world.ReloadPrefs();
        EXPECT_FALSE(Prefs::HasKey("a")) << text;
        EXPECT_EQ(world.log().Count(LogLevel::Error), 1) << text;
        EXPECT_TRUE(std::filesystem::exists(world.dataFolder() / "prefs.json.corrupt")) << text;
        EXPECT_FALSE(std::filesystem::exists(world.dataFolder() / Prefs::FileName)) << text;
    }
}

TEST_F(PrefsTest, SaveToAnUnwritableFolderFailsWithALog) {
    Prefs::Open("/proc/delvik-cannot-exist");
    Prefs::SetInt("a", 1);
    EXPECT_FALSE(Prefs::Save());
    EXPECT_GE(world.log().Count(LogLevel::Error), 1);
}

// A child process saves in a loop and reports each completed save; it is killed at a random moment.
// Whatever the moment, the file on disk must load, and hold the last reported save or the one after it.
TEST_F(PrefsTest, SaveSurvivesAKillAtAnyMoment) {
    const std::string blob(20'000, 'x');
    for (int round = 0; round < 12; ++round) {
        std::filesystem::remove(world.dataFolder() / Prefs::FileName);
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            Prefs::Open(world.dataFolder());
            for (std::int32_t i = 1;; ++i) {
                Prefs::SetInt("counter", i);
                Prefs::SetString("blob", blob + std::to_string(i));
                if (!Prefs::Save()) ::_exit(3);
                if (::write(pipeFds[1], &i, sizeof i) != sizeof i) ::_exit(4);
            }
        }
        ::close(pipeFds[1]);
        std::this_thread::sleep_for(std::chrono::milliseconds(2 + round * 3));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself: " << status;
        std::int32_t last = 0, v = 0;
        while (::read(pipeFds[0], &v, sizeof v) == sizeof v) last = v;
        ::close(pipeFds[0]);

        world.log().Clear();
        world.ReloadPrefs();
        EXPECT_EQ(world.log().Count(LogLevel::Error), 0) << "round " << round;
        const auto counter = Prefs::GetInt("counter");
        EXPECT_TRUE(counter == last || counter == last + 1)
            << "round " << round << ": " << counter << " vs " << last;
        if (last > 0 || counter > 0) {
            EXPECT_EQ(Prefs::GetString("blob"), blob + std::to_string(counter));
        }
    }
}

}  // namespace
