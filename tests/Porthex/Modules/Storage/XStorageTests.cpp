/*
 * Checks XStorage, a typed key-value layer over Engine::Prefs, from its refusal to work before
 * start-up to values read back in another process. Many tests go through the facade on one side
 * and through Prefs on the other, which exposes the stored form and the handling of values the
 * facade did not write. The fixtures differ in one point: the base one leaves storage unstarted,
 * the derived one runs the start-up hooks first. The last test saves a set of values, then runs
 * this binary again to read them from the same folder.
 */
#include "Porthex/Modules/Storage/XStorage.h"

#include "Porthex/Support/PorthexTest.h"

#include "engine/Core/Json.h"
#include "engine/Core/Prefs.h"
#include "engine/Core/Resources.h"
#include "engine/Core/Time.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

using Engine::Prefs;
using Porthex::Modules::Storage::XStorage;

namespace {

// Stored as JSON through the record macro. The defaulted comparison lets a test compare the whole
// record at once.
struct SavedRecord {
    int gold = 0;
    std::vector<std::string> visited;
    bool operator==(const SavedRecord&) const = default;
};
ENGINE_JSON_RECORD(SavedRecord, gold, visited)

std::string ErrorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const std::exception& e) {
        return e.what();
    }
    // A text that no test expects, so a call that fails to throw shows up as a plain mismatch.
    return "(no error)";
}

// Result rethrows the task's exception, so the other overload can read its message. The callers
// first assert that the task has faulted.
std::string ErrorOf(Engine::Task<>& task) {
    return ErrorOf([&task] { task.Result(); });
}

class XStorageTest : public Testing::PorthexTest {
protected:
    std::filesystem::path PrefsFile() const { return world.dataFolder() / Prefs::FileName; }
    bool FileMentions(const std::string& fragment) const {
        // A save may still be on its way to disk, so the file is read only after the wait. A file
        // that cannot be read counts as not mentioning the fragment.
        Prefs::WaitForBackgroundSave();
        const auto text = Engine::Resources::ReadFile(PrefsFile());
        return text && text->find(fragment) != std::string::npos;
    }
};

TEST_F(XStorageTest, EveryCallBeforeReadinessFails) {
    const std::function<void()> calls[] = {
        [] { (void)XStorage::Has("k"); },       [] { XStorage::Delete("k"); },
        [] { (void)XStorage::Get<bool>("k"); }, [] { (void)XStorage::Get("k", "d"); },
        [] { XStorage::Set("k", 1); },
    };
    // The calls differ in value type and overload, but all must fail with the same message.
    for (const auto& call : calls) EXPECT_EQ(ErrorOf(call), "Storage is not initialized");

    // Save and Clear report it through their task, not at the call.
    Engine::Task<> save, clear;
    EXPECT_NO_THROW(save = XStorage::Save());
    EXPECT_NO_THROW(clear = XStorage::Clear());
    // Asserted before the messages are read, because Result is only meant to be called here on a
    // task that has ended.
    ASSERT_TRUE(save.IsFaulted());
    ASSERT_TRUE(clear.IsFaulted());
    EXPECT_EQ(ErrorOf(save), "Storage is not initialized");
    EXPECT_EQ(ErrorOf(clear), "Storage is not initialized");
}

TEST_F(XStorageTest, ReadyBeforeTheFirstFrameWhateverTheHookOrder) {
    // Each seed is passed to the hook runner after a reset of static state, so readiness left over
    // from the previous round cannot hide a failure.
    for (std::uint32_t seed : {1u, 2u, 3u, 4u}) {
        Porthex::Core::Runtime::StaticState::ResetAllForTests();
        RunStartupHooks(seed);
        EXPECT_TRUE(XStorage::IsInitialized()) << "seed " << seed;
    }
    // No frame has passed in any round, so readiness came from the hooks alone.
    EXPECT_EQ(Engine::Time::frameCount(), 0);
}

class ReadyStorageTest : public XStorageTest {
protected:
    // Runs after the base fixture is built and before the test body, so storage is ready from the
    // first line of each test.
    ReadyStorageTest() { RunStartupHooks(); }
};

TEST_F(ReadyStorageTest, EmptyKeyFailsGetAndSet) {
    const std::function<void()> calls[] = {
        [] { (void)XStorage::Get<std::int32_t>(""); }, [] { (void)XStorage::Get("", "d"); },
        [] { (void)XStorage::Get<SavedRecord>(""); },  [] { XStorage::Set("", true); },
        [] { XStorage::Set("", std::int64_t{5}); },
    };
    for (const auto& call : calls) EXPECT_EQ(ErrorOf(call), "Key cannot be null or empty");
    // Has is more lenient than Get and Set: an empty key is simply not present.
    EXPECT_FALSE(XStorage::Has(""));
}

TEST_F(ReadyStorageTest, MissingKeyAnswersTheCallersDefaultSilently) {
    // The defaults are distinctive values, so an answer of zero or empty text would fail.
    EXPECT_EQ(XStorage::Get<std::int32_t>("missing", 7), 7);
    EXPECT_EQ(XStorage::Get("missing", "English"), "English");
    EXPECT_TRUE(XStorage::Get<bool>("missing", true));
    EXPECT_EQ(XStorage::Get<std::int64_t>("missing", -3), -3);
    EXPECT_EQ(XStorage::Get<SavedRecord>("missing", SavedRecord{9, {}}).gold, 9);
    EXPECT_TRUE(world.log().Lines().empty());
}

TEST_F(ReadyStorageTest, StoredFormsThatDoNotReadAsTheType) {
    // Written through Prefs, since the facade stores a bool as 0 or 1. A stored 2 reads as false
    // even though the default is true, so the default covers only a missing key.
    Prefs::SetInt("flag", 2);
    EXPECT_FALSE(XStorage::Get<bool>("flag", true));
    Prefs::SetInt("flag", 1);
    EXPECT_TRUE(XStorage::Get<bool>("flag", false));

    // int64 text that is not a decimal number reads as 0, not as the default.
    for (const char* text : {"abc", "", "12x", "99999999999999999999"}) {
        Prefs::SetString("big", text);
        EXPECT_EQ(XStorage::Get<std::int64_t>("big", 42), 0) << '"' << text << '"';
    }
    Prefs::SetString("record", "{\"gold\": \"lots\"}");
    // One field of the wrong type rejects the whole record: the caller's default comes back
    // complete, including its visited list.
    EXPECT_EQ(XStorage::Get<SavedRecord>("record", SavedRecord{5, {"d"}}), (SavedRecord{5, {"d"}}));
    Prefs::SetString("record", "not json");
    EXPECT_EQ(XStorage::Get<SavedRecord>("record", SavedRecord{5, {}}).gold, 5);
    EXPECT_TRUE(world.log().Lines().empty());
}

TEST_F(ReadyStorageTest, SaveFlushesOnlyOnceSomethingWasSet) {
    // Goes past the facade, so it does not count as a Set. If its key reached the file, Save must
    // have flushed without cause.
    Prefs::SetString("written_elsewhere", "x");
    auto save = XStorage::Save();
    EXPECT_TRUE(save.IsCompletedSuccessfully());
    // Other start-up flows may have flushed their own keys; this one must not have reached the disk.
    EXPECT_FALSE(FileMentions("written_elsewhere"));

    // Delete and Clear do not count as writes.
    XStorage::Delete("written_elsewhere");
    auto clear = XStorage::Clear();
    EXPECT_TRUE(clear.IsCompletedSuccessfully());
    save = XStorage::Save();
    EXPECT_TRUE(save.IsCompletedSuccessfully());
    EXPECT_FALSE(FileMentions("written_elsewhere"));

    // The first Set in this test, and so the first Save that has to reach the disk.
    XStorage::Set("SoundEnabled", true);
    save = XStorage::Save();
    EXPECT_TRUE(save.IsCompletedSuccessfully());
    EXPECT_TRUE(FileMentions("SoundEnabled"));

    // The mark stays: a later Save flushes whatever the store holds, even with no Set since.
    Prefs::SetString("written_later", "y");
    save = XStorage::Save();
    EXPECT_TRUE(save.IsCompletedSuccessfully());
    EXPECT_TRUE(FileMentions("written_later"));
}

TEST_F(ReadyStorageTest, FailedFlushFaultsTheSave) {
    XStorage::Set("k", 1);
    // A regular file stands where a folder would be needed, so no prefs file can be created below
    // it.
    const auto blocker = world.dataFolder() / "not-a-folder";
    std::ofstream(blocker) << "x";
    Prefs::Open(blocker / "prefs");  // cannot become a folder
    // Set again after the store was reopened, so there is a change to write at the blocked path.
    XStorage::Set("k", 2);
    auto save = XStorage::Save();
    EXPECT_TRUE(save.IsFaulted());
    EXPECT_GE(world.log().Count(Engine::LogLevel::Error), 1);
    save = Engine::Task<>();  // observed
    // Reloads the world's prefs, so the blocked path is not left in use when the test ends.
    world.ReloadPrefs();
}

TEST_F(ReadyStorageTest, ClearRemovesKeysWrittenPastTheFacade) {
    XStorage::Set("player_state", std::string("{}"));
    // Written directly to Prefs, to show that Clear empties the whole store and not just the keys
    // set through XStorage.
    Prefs::SetInt("app_metrica_first_launch", 0);
    auto clear = XStorage::Clear();
    EXPECT_TRUE(clear.IsCompletedSuccessfully());
    EXPECT_FALSE(XStorage::Has("player_state"));
    EXPECT_FALSE(Prefs::HasKey("app_metrica_first_launch"));
    EXPECT_EQ(XStorage::Get("player_state", "none"), "none");
}

// The encoding, written by one process and read by another (this test binary run again).
constexpr const char* ReadBackFolderVar = "PORTHEX_STORAGE_READBACK_DIR";

// Edge values for each supported type: both integer limits, quotes, a newline and non-ASCII text,
// an empty string and a negative int64. Keep it in step with ExpectEveryEncoding, which reads the
// same keys.
void WriteEveryEncoding() {
    XStorage::Set("int", std::numeric_limits<std::int32_t>::min());
    XStorage::Set("float", 0.1f);
    XStorage::Set("text", std::string("Zürich \"quoted\"\n"));
    XStorage::Set("empty_text", "");
    XStorage::Set("on", true);
    XStorage::Set("off", false);
    XStorage::Set("negative64", std::int64_t{-5});
    XStorage::Set("max64", std::numeric_limits<std::int64_t>::max());
    XStorage::Set("record", SavedRecord{1234, {"dirt", "gold_ore"}});
}

// Where a default is given it differs from the stored value, such as "d" for the empty text and
// true for "off", so a lost key cannot pass as a correct read.
void ExpectEveryEncoding() {
    EXPECT_EQ(XStorage::Get<std::int32_t>("int", 1), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(XStorage::Get<float>("float"), 0.1f);
    EXPECT_EQ(XStorage::Get<std::string>("text"), "Zürich \"quoted\"\n");
    EXPECT_EQ(XStorage::Get("empty_text", "d"), "");
    EXPECT_TRUE(XStorage::Get<bool>("on", false));
    EXPECT_FALSE(XStorage::Get<bool>("off", true));
    EXPECT_EQ(XStorage::Get<std::int64_t>("negative64"), -5);
    EXPECT_EQ(XStorage::Get<std::int64_t>("max64"), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(XStorage::Get<SavedRecord>("record"), (SavedRecord{1234, {"dirt", "gold_ore"}}));
}

TEST_F(ReadyStorageTest, EncodingUsesTheDocumentedSlots) {
    WriteEveryEncoding();
    // Reads the slots directly: a bool is an int of 1 or 0, and an int64 is decimal text. The
    // fallback of -1 tells a missing key from a stored false.
    EXPECT_EQ(Prefs::GetInt("on", -1), 1);
    EXPECT_EQ(Prefs::GetInt("off", -1), 0);
    EXPECT_EQ(Prefs::GetString("negative64"), "-5");
    EXPECT_EQ(Prefs::GetString("max64"), "9223372036854775807");
    // Compared as parsed JSON, so spacing in the stored text does not matter.
    const auto record = Engine::Json::parse(Prefs::GetString("record"));
    EXPECT_EQ(record, Engine::Json::parse(R"({"gold": 1234, "visited": ["dirt", "gold_ore"]})"));
    EXPECT_EQ(Prefs::GetFloat("float"), 0.1f);
    EXPECT_EQ(Prefs::GetString("text"), "Zürich \"quoted\"\n");
}

TEST_F(ReadyStorageTest, EncodingRoundTripsThroughTheFileIntoAFreshProcess) {
    WriteEveryEncoding();
    auto save = XStorage::Save();
    ASSERT_TRUE(save.IsCompletedSuccessfully());
    // The I/O worker writes the file: the fresh process must not start before it is there.
    ASSERT_TRUE(Prefs::WaitForBackgroundSave());

    // The link names the running binary, so the child starts the same program whatever the working
    // directory is.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    // Everything the child needs is made before the fork: other threads may hold the allocator's lock
    // at that moment, so the child must not allocate before it execs.
    ::setenv(ReadBackFolderVar, world.dataFolder().c_str(), 1);
    // The child inherits the folder variable and execs at once. If exec fails, _exit ends it with
    // 127 without running the parent's exit handlers or flushing its copied buffers.
    const pid_t child = ::fork();
    if (child == 0) {
        ::execl(self.c_str(), self.c_str(), "--gtest_filter=StorageReadBack.*", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::unsetenv(ReadBackFolderVar);
    // Checked after the variable is removed, so even a failed fork does not leave it set for later
    // code.
    ASSERT_NE(child, -1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit status has a meaning only if the child ended normally rather than by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the fresh process read back other values (its output is above)";
}

// The fresh process of the test above. It exists only there (registered when the folder is given), so
// that an ordinary run neither lists it nor counts it as disabled or skipped.
class StorageReadBack : public Testing::PorthexTest {
public:
    void TestBody() override {
        // The parent's folder has to be opened before the hooks run, so that storage starts on the
        // values the parent saved.
        Prefs::Open(std::getenv(ReadBackFolderVar));
        RunStartupHooks();
        ASSERT_TRUE(XStorage::IsInitialized());
        ExpectEveryEncoding();
        Prefs::Close();
    }
};

// The initialiser runs before main, so the test is registered before the test run begins. Only
// this side effect matters, hence maybe_unused.
[[maybe_unused]] const bool ReadBackRegistered = [] {
    if (!std::getenv(ReadBackFolderVar)) return false;
    // The factory returns the base type because GoogleTest takes the fixture class from its return
    // type.
    testing::RegisterTest("StorageReadBack", "ReadsEveryEncoding", nullptr, nullptr, __FILE__, __LINE__,
                          []() -> Testing::PorthexTest* { return new StorageReadBack; });
    return true;
}();

}  // namespace
