/*
 * Exercises the preferences store through its public calls and checks what reaches the disk. Most
 * tests follow one path: set values, save, have the fixture's `world` reload, then read the values
 * back, so that an answer comes from the file and not from memory. Others write a damaged
 * `prefs.json` by hand before the reload and look at the log and at the copies kept beside it. Two
 * tests fork, because a file size limit and a kill would otherwise hit the test process itself.
 */
#include "engine/Core/Prefs.h"
#include "engine/Core/Resources.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <set>
#include <thread>

using namespace Engine;

namespace {

class PrefsTest : public Testing::WorldTest {};

TEST_F(PrefsTest, TypedSlotsRoundTripThroughTheFile) {
    // The lowest 32-bit int, written as a subtraction because 2147483648 does not fit an int and
    // its negation would have a wider type.
    Prefs::SetInt("int", -2147483647 - 1);
    // 0.1 has no exact binary form, so the exact comparison after the reload fails if the file
    // holds too few digits.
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
    // The bytes 0xff and 0xfe occur nowhere in valid UTF-8. One such value must not stop the save
    // or cost the other keys their place in the file.
    Prefs::SetString("bad", "ok\xff\xfe");
    Prefs::SetInt("other", 5);
    ASSERT_TRUE(Prefs::Save());
    world.ReloadPrefs();
    EXPECT_EQ(Prefs::GetInt("other"), 5);
    // With a start position of 0, `rfind` can match only at the very beginning, so this is a
    // prefix check. What becomes of the two bad bytes is left open.
    EXPECT_EQ(Prefs::GetString("bad").rfind("ok", 0), 0u);
}

TEST_F(PrefsTest, OtherTypeOrMissingKeyAnswersTheDefault) {
    Prefs::SetString("k", "text");
    // The key exists but holds text, so the int getter answers its default and neither converts
    // nor fails.
    EXPECT_EQ(Prefs::GetInt("k", 7), 7);
    EXPECT_EQ(Prefs::GetFloat("missing", 1.5f), 1.5f);
    Prefs::SetInt("k", 3);  // a key holds one slot: the new type replaces the old
    EXPECT_EQ(Prefs::GetString("k", "none"), "none");
    EXPECT_EQ(Prefs::GetInt("k"), 3);
}

TEST_F(PrefsTest, NothingReachesTheDiskBeforeSave) {
    Prefs::SetInt("a", 1);
    // The reload has to drop the value held in memory; if it kept it, the key would still be found
    // although nothing was saved.
    world.ReloadPrefs();
    EXPECT_FALSE(Prefs::HasKey("a"));
}

TEST_F(PrefsTest, DeleteKeyAndDeleteAll) {
    Prefs::SetInt("a", 1);
    Prefs::SetInt("b", 2);
    Prefs::DeleteKey("a");
    // Deleting a key that was never set must be accepted and leave the others alone.
    Prefs::DeleteKey("never");
    EXPECT_FALSE(Prefs::HasKey("a"));
    EXPECT_TRUE(Prefs::HasKey("b"));
    Prefs::DeleteAll();
    EXPECT_FALSE(Prefs::HasKey("b"));
}

// Damaged preferences files. Each row: the file, the log line it must leave, the keys that must still
// load, and whether the whole file was refused (moved aside) or one entry dropped (a copy kept aside).
struct DamagedFile {
    const char* name;
    std::string text;
    // A fragment of the expected message, not the whole line; the loop below wants it in exactly
    // one log entry.
    const char* logged;
    bool refusedWhole;
};

// Returns bare file names, which callers join to the folder again. Directory iteration has no
// defined order, so callers must not rely on the order of the result.
std::vector<std::string> AsideFiles(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(folder)) {
        const auto name = item.path().filename().string();
        if (name.starts_with("prefs.json.corrupt-")) names.push_back(name);
    }
    return names;
}

TEST_F(PrefsTest, DamagedFilesLoseOnlyTheirDamagedEntriesAndAreKeptAside) {
    const std::string good = R"("keep":{"type":"int","value":7},"name":{"type":"string","value":"Zoë"})";
    // Puts two sound entries before the bad one, so a row can show that its neighbours survive.
    // For `"bad":5` the values object holds `keep`, `name` and then `"bad":5`.
    auto with = [&](const std::string& bad) {
        return R"({"version":1,"values":{)" + good + "," + bad + "}}";
    };
    // The numeric rows sit outside their types: 4294967296 is 2^32, and 1e300 fits a double but is
    // far above the largest float, about 3.4e38. The rows with bad bytes use ordinary literals
    // because a raw string would keep `\xff` as four characters. In the key row, 0xc3 opens a
    // two-byte sequence that 0x28 cannot continue.
    const DamagedFile rows[] = {
        {"not JSON", "{ not json", "could not be read (not JSON)", true},
        {"not an object", "[1,2,3]", "could not be read (no \"values\" object)", true},
        {"values not an object", R"({"version":1,"values":[]})", "no \"values\" object", true},
        {"unknown type", with(R"("bad":{"type":"blob","value":1})"), "\"bad\" dropped: unknown type", false},
        {"entry not an object", with(R"("bad":5)"), "\"bad\" dropped: not an object", false},
        {"text in an int", with(R"("bad":{"type":"int","value":"x"})"), "\"bad\" dropped: an int entry",
         false},
        {"fraction in an int", with(R"("bad":{"type":"int","value":1.5})"), "\"bad\" dropped: an int entry",
         false},
        {"int beyond 32 bits", with(R"("bad":{"type":"int","value":4294967296})"), "\"bad\" dropped: int",
         false},
        {"bool in an int", with(R"("bad":{"type":"int","value":true})"), "\"bad\" dropped: an int entry",
         false},
        {"float beyond its range", with(R"("bad":{"type":"float","value":1e300})"), "\"bad\" dropped: float",
         false},
        {"number in a string", with(R"("bad":{"type":"string","value":3})"),
         "\"bad\" dropped: a string entry", false},
        {"no type", with(R"("bad":{"value":3})"), "\"bad\" dropped: no type", false},
        {"invalid UTF-8 in a value", with("\"bad\":{\"type\":\"string\",\"value\":\"a\xff\"}"),
         "\"bad\" dropped: bytes that are not UTF-8", false},
        {"invalid UTF-8 in a key", with("\"b\xc3\x28\":{\"type\":\"int\",\"value\":1}"),
         "dropped: bytes that are not UTF-8", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Copies left by the previous row would spoil the count of one below. The names are
        // collected before the first removal, so the directory is not changed while it is being
        // iterated.
        for (const auto& name : AsideFiles(world.dataFolder()))
            std::filesystem::remove(world.dataFolder() / name);
        // Binary mode keeps the bytes exactly as given. The stream is a temporary, so it is
        // flushed and closed at the end of this statement, before the reload opens the file.
        std::ofstream(world.dataFolder() / Prefs::FileName, std::ios::binary) << row.text;
        // Cleared per row, so that the count of one cannot be met by a message from an earlier
        // row.
        world.log().Clear();
        world.ReloadPrefs();
        EXPECT_EQ(world.log().CountContaining(row.logged), 1);
        const auto aside = AsideFiles(world.dataFolder());
        ASSERT_EQ(aside.size(), 1u) << "the damaged text is kept aside";
        // Compared with the full original text: the copy must still hold the damaged entry, not a
        // cleaned version.
        EXPECT_EQ(*Resources::ReadFile(world.dataFolder() / aside[0]), row.text);
        EXPECT_TRUE(world.log().Contains(aside[0])) << "the log says where it was kept";
        EXPECT_FALSE(Prefs::HasKey("bad"));
        if (row.refusedWhole) {
            // A refused file is moved, so nothing may remain under the normal name. There are no
            // sound entries to check in these rows, hence the `continue`.
            EXPECT_FALSE(std::filesystem::exists(world.dataFolder() / Prefs::FileName));
            continue;
        }
        EXPECT_EQ(Prefs::GetInt("keep"), 7) << "the other entries load";
        EXPECT_EQ(Prefs::GetString("name"), "Zoë");
        // The next save writes the sound entries; the copy aside stays as it was.
        ASSERT_TRUE(Prefs::Save());
        world.ReloadPrefs();
        EXPECT_EQ(Prefs::GetInt("keep"), 7);
        // Still one copy: the saved file no longer contains the bad entry, so loading it must not
        // set anything aside again.
        EXPECT_EQ(AsideFiles(world.dataFolder()).size(), 1u);
    }
}

TEST_F(PrefsTest, ASecondRefusalNeverReplacesTheFirstCopy) {
    // Three refusals follow one another at once, so the names of the copies must differ even when
    // hardly any time passes between them.
    for (const char* text : {"{ first", "{ second", "{ third"}) {
        std::ofstream(world.dataFolder() / Prefs::FileName) << text;
        world.ReloadPrefs();
    }
    // Compared as a set of contents, since neither the names nor the directory order are fixed.
    std::set<std::string> kept;
    for (const auto& name : AsideFiles(world.dataFolder()))
        kept.insert(*Resources::ReadFile(world.dataFolder() / name));
    EXPECT_EQ(kept, (std::set<std::string>{"{ first", "{ second", "{ third"}));
}

TEST_F(PrefsTest, ALostDataFolderIsMadeAgainAtTheNextSave) {
    const auto folder = world.dataFolder() / "sub";
    Prefs::Open(folder);
    Prefs::SetInt("a", 1);
    std::filesystem::remove_all(folder);
    // The return value here tells that the save was accepted; the wait on the next line gives the
    // result of the writing itself.
    ASSERT_TRUE(Prefs::SaveInBackground());
    EXPECT_TRUE(Prefs::WaitForBackgroundSave());
    // Opened again so that the value is read from the file, which the save could write only after
    // making the folder anew.
    Prefs::Open(folder);
    EXPECT_EQ(Prefs::GetInt("a"), 1);
    world.ReloadPrefs();
}

TEST_F(PrefsTest, SavesNeverFollowASymlinkPlantedInTheFolder) {
    const auto target = world.dataFolder() / "elsewhere";
    std::ofstream(target) << "untouched";
    // Occupies the names ending in 0 to 19 with links to `elsewhere`. A save that simply opened
    // one of them for writing would go through the link and overwrite the target.
    for (int i = 0; i < 20; ++i) {
        std::filesystem::create_symlink(target, world.dataFolder() / ("prefs.json.tmp-" + std::to_string(i)));
    }
    Prefs::SetInt("a", 1);
    ASSERT_TRUE(Prefs::Save());
    EXPECT_EQ(*Resources::ReadFile(target), "untouched");
}

TEST_F(PrefsTest, AFileSizeLimitFailsTheSaveInsteadOfEndingTheProcess) {
    // The limit is set in a child because it lasts for the life of a process, and the hard limit
    // is lowered too.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Writing past RLIMIT_FSIZE raises SIGXFSZ, which ends a process by default. The save must
        // come back with false instead, which the child turns into exit code 0.
        const rlimit limit{16, 16};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // 4096 characters are far over the 16 bytes allowed, so the write cannot fit.
        Prefs::SetString("big", std::string(4096, 'x'));
        ::_exit(Prefs::Save() ? 1 : 0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Checked before the exit code, which has a meaning only if the child exited normally.
    ASSERT_TRUE(WIFEXITED(status)) << "the process died on signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the save reported success";
}

TEST_F(PrefsTest, BackgroundSavesKeepTheLatestSnapshot) {
    // The saves are started without waiting between them, so they may overlap. However they are
    // carried out, an older snapshot must not end up on disk after the one holding 50.
    for (int i = 1; i <= 50; ++i) {
        Prefs::SetInt("counter", i);
        ASSERT_TRUE(Prefs::SaveInBackground());
    }
    EXPECT_TRUE(Prefs::WaitForBackgroundSave());
    world.ReloadPrefs();
    EXPECT_EQ(Prefs::GetInt("counter"), 50);
}

TEST_F(PrefsTest, FoldersThatCannotHoldTheFileAreNamed) {
    // A regular file stands where a folder is wanted. The path below it cannot be created either,
    // because its parent is not a directory.
    const auto file = world.dataFolder() / "a-file";
    std::ofstream(file) << "x";
    EXPECT_NE(Prefs::CheckFolder(file).find("is not a folder"), std::string::npos);
    EXPECT_NE(Prefs::CheckFolder(file / "below").find("cannot be created"), std::string::npos);
    EXPECT_EQ(Prefs::CheckFolder(world.dataFolder() / "new"), "");
}

TEST_F(PrefsTest, SaveToAnUnwritableFolderFailsWithALog) {
    // The kernel does not let directories be made in /proc, even by root, so this fails whatever
    // user runs the tests.
    Prefs::Open("/proc/delvik-cannot-exist");
    Prefs::SetInt("a", 1);
    EXPECT_FALSE(Prefs::Save());
    EXPECT_GE(world.log().Count(LogLevel::Error), 1);
}

// A child process saves in a loop and reports each completed save; it is killed at a random moment.
// Whatever the moment, the file on disk must load, and hold the last reported save or the one after it.
TEST_F(PrefsTest, SaveSurvivesAKillAtAnyMoment) {
    // Makes each save about 20 KB long, which gives the kill a better chance of landing in the
    // middle of a write.
    const std::string blob(20'000, 'x');
    for (int round = 0; round < 12; ++round) {
        // Each round starts without a file, so a kill before the first finished save must leave
        // the counter at 0.
        std::filesystem::remove(world.dataFolder() / Prefs::FileName);
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            // Opened again in the child so that it starts from the now empty folder, not from
            // values copied by the fork.
            Prefs::Open(world.dataFolder());
            for (std::int32_t i = 1;; ++i) {
                Prefs::SetInt("counter", i);
                // The number at the end of the text ties the two keys together: a file mixing two
                // saves would show a counter that does not match its blob.
                Prefs::SetString("blob", blob + std::to_string(i));
                if (!Prefs::Save()) ::_exit(3);
                // A write this small to a pipe is atomic, so the parent never reads half a number
                // even if the kill comes now.
                if (::write(pipeFds[1], &i, sizeof i) != sizeof i) ::_exit(4);
            }
        }
        ::close(pipeFds[1]);
        // The delay grows from 2 ms in round 0 to 35 ms in round 11, which spreads the kills over
        // different points of the loop.
        std::this_thread::sleep_for(std::chrono::milliseconds(2 + round * 3));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // The child's loop leaves only through exit codes 3 and 4, so a normal exit means that a
        // save or a report failed.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself: " << status;
        // Keeps the last number reported. The parent has closed its own write end, so the read
        // loop ends once the dead child's end is gone.
        std::int32_t last = 0, v = 0;
        while (::read(pipeFds[0], &v, sizeof v) == sizeof v) last = v;
        ::close(pipeFds[0]);

        world.log().Clear();
        world.ReloadPrefs();
        EXPECT_EQ(world.log().Count(LogLevel::Error), 0) << "round " << round;
        const auto counter = Prefs::GetInt("counter");
        // The kill may fall after a save is complete but before its report. If 8 was the last
        // report, the file may hold 8 or 9, but nothing older or newer.
        EXPECT_TRUE(counter == last || counter == last + 1)
            << "round " << round << ": " << counter << " vs " << last;
        // With both at 0 no save was completed and there is no blob to compare.
        if (last > 0 || counter > 0) {
            EXPECT_EQ(Prefs::GetString("blob"), blob + std::to_string(counter));
        }
    }
}

}  // namespace
