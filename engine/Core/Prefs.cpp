/*
 * Keeps typed key-value settings in memory and writes them out as one JSON file. Open loads the
 * file into the map, getters and setters touch only the map, and a save turns the whole map into
 * text that replaces the file in one rename. That text is built on the calling thread, so the
 * background worker does not touch the map, which has no lock. Opening, closing and direct saves
 * first wait for the worker to finish what it was given. A file that cannot be read is moved aside
 * if possible, and the store starts empty.
 */
#include "engine/Core/Prefs.h"

#include "engine/Core/Json.h"
#include "engine/Core/Log.h"
#include "engine/Core/Resources.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace Engine {
namespace {

constexpr const char* TempPrefix = "prefs.json.tmp-";

std::filesystem::path& FolderPath() {
    static std::filesystem::path folder;
    return folder;
}

std::string ErrnoText(int error) {
    return std::strerror(error);
}

// One write may take fewer bytes than asked: if 4 of 10 are taken, the pointer moves on by 4 and 6
// are left for the next turn. On failure errno still tells the cause.
bool WriteAll(int fd, std::string_view data) {
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

void FsyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// A file-size limit must fail the write (EFBIG), not end the process.
void IgnoreFileSizeSignal() {
    static const bool done = [] {
        std::signal(SIGXFSZ, SIG_IGN);
        return true;
    }();
    (void)done;
}

// A new file in `folder` that no other path (a planted symlink, an old temporary) can stand for.
int CreateTemp(const std::filesystem::path& folder, std::string& path) {
    // mkostemp needs the six X characters and overwrites them in place, so the path holds the real
    // name afterwards.
    path = (folder / TempPrefix).string() + "XXXXXX";
    return ::mkostemp(path.data(), O_CLOEXEC);
}

// The whole write of one snapshot; the error's text, or empty.
std::string WriteFile(const std::filesystem::path& folder, std::string_view text) {
    std::error_code ec;
    // A data folder deleted while the game runs is made again.
    std::filesystem::create_directories(folder, ec);
    const auto file = folder / Prefs::FileName;
    std::string temp;
    // The temporary sits in the same folder as the target because rename works only within one
    // file system.
    const int fd = CreateTemp(folder, temp);
    if (fd < 0) return "cannot create a temporary file in " + folder.string() + ": " + ErrnoText(errno);
    // The data must reach the disk before the rename; otherwise a crash could leave the final name
    // on an incomplete file.
    const bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
    // Saved now because close and unlink may overwrite errno.
    const int writeErrno = errno;
    ::close(fd);
    if (!written) {
        ::unlink(temp.c_str());
        return "cannot write " + file.string() + ": " + ErrnoText(writeErrno);
    }
    // Replaces the old file in one step: a reader finds either the old contents or the new, not a
    // mixture.
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        const int renameErrno = errno;
        ::unlink(temp.c_str());
        return "cannot replace " + file.string() + ": " + ErrnoText(renameErrno);
    }
    // The rename is a change to the folder, so the folder is synced too for it to last through a
    // power loss.
    FsyncFolder(folder);
    return {};
}

// One save at a time off the main thread; a snapshot still waiting is replaced by a newer one, which
// holds everything the older one did.
class SaveWorker {
public:
    // The worker leaves only when nothing is pending, so joining waits for a last save to finish.
    ~SaveWorker() {
        {
            std::lock_guard lock(_mutex);
            _stop = true;
        }
        _wake.notify_all();
        if (_thread.joinable()) _thread.join();
    }

    void Submit(std::filesystem::path folder, std::string text) {
        std::lock_guard lock(_mutex);
        // With A being written and B waiting, submitting C overwrites B, so the file goes from A
        // to C.
        _pending = Job{std::move(folder), std::move(text)};
        // The thread starts with the first job. It blocks on the mutex until this method returns
        // and then finds the job through its wait condition, so no wake-up is lost.
        if (!_thread.joinable()) _thread = std::thread([this] { Run(); });
        _wake.notify_one();
    }

    // Blocks until no job is waiting or being written, then answers how the latest save ended;
    // true when none was made yet.
    bool Wait() {
        std::unique_lock lock(_mutex);
        _idle.wait(lock, [this] { return !_busy && !_pending; });
        return _lastOk;
    }

    void Record(bool ok) {
        std::lock_guard lock(_mutex);
        _lastOk = ok;
    }

private:
    struct Job {
        std::filesystem::path folder;
        std::string text;
    };

    void Run() {
        std::unique_lock lock(_mutex);
        for (;;) {
            _wake.wait(lock, [this] { return _stop || _pending; });
            // What is waiting at exit is still written.
            if (!_pending) return;
            Job job = std::move(*_pending);
            _pending.reset();
            // Set under the same lock that empties the slot, so Wait cannot see an idle worker
            // between taking the job and writing it.
            _busy = true;
            lock.unlock();
            const auto error = WriteFile(job.folder, job.text);
            if (!error.empty()) Log::Error("Preferences not saved: {}", error);
            lock.lock();
            _busy = false;
            _lastOk = error.empty();
            _idle.notify_all();
        }
    }

    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _idle;
    std::optional<Job> _pending;
    bool _busy = false;
    bool _stop = false;
    bool _lastOk = true;
    std::thread _thread;
};

SaveWorker& Worker() {
    static SaveWorker worker;
    return worker;
}

// "prefs.json.corrupt-20261227T181500Z", then "-2", "-3" ... : never a name already taken.
std::string AsideStem() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    return std::string(Prefs::FileName) + ".corrupt-" + stamp;
}

// Tries the stem, then the stem with -2 up to -999. The attempt must leave errno set when it
// returns false: EEXIST moves on to the next number, anything else ends the search, and Open puts
// that errno in its log line.
template <typename Attempt>
std::optional<std::filesystem::path> FirstFreeName(const std::filesystem::path& folder, Attempt attempt) {
    const auto stem = AsideStem();
    for (int n = 1; n < 1000; ++n) {
        const auto name = folder / (n == 1 ? stem : stem + "-" + std::to_string(n));
        if (attempt(name)) return name;
        if (errno != EEXIST) return std::nullopt;
    }
    return std::nullopt;
}

// Moves the file aside without ever replacing another file.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file) {
    return FirstFreeName(file.parent_path(), [&](const std::filesystem::path& name) {
        if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0) return true;
        // EINVAL is how an unsupported flag is reported; other errors go back to the search as
        // they are.
        if (errno != EINVAL) return false;
        // A file system without the flag: a hard link never replaces a name either.
        return ::link(file.c_str(), name.c_str()) == 0 && ::unlink(file.c_str()) == 0;
    });
}

std::optional<std::filesystem::path> CopyAside(const std::filesystem::path& file, std::string_view bytes) {
    return FirstFreeName(file.parent_path(), [&](const std::filesystem::path& name) {
        // O_EXCL makes an existing name fail with EEXIST instead of opening it, and mode 0600
        // limits access to the owner.
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) return false;
        const bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
        ::close(fd);
        if (!ok) {
            ::unlink(name.c_str());
            // A fixed value, since close and unlink may have changed errno; not being EEXIST, it
            // ends the search.
            errno = EIO;
        }
        return ok;
    });
}

// Length of the valid UTF-8 sequence at `p`, or 0.
std::size_t Utf8Length(const unsigned char* p, std::size_t left) {
    // The lead byte gives the length and the first bits, and each following byte adds six more. E2
    // 82 AC goes through 0x2 and 0x82 to 0x20AC and gives 3.
    const unsigned char b = p[0];
    if (b < 0x80) return 1;
    std::size_t n = 0;
    std::uint32_t cp = 0;
    if ((b & 0xE0) == 0xC0) {
        n = 2;
        cp = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
        n = 3;
        cp = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
        n = 4;
        cp = b & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is invalid, and checking first keeps the loop
    // inside the buffer.
    if (left < n) return 0;
    for (std::size_t i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    // Each length has a smallest code point it may encode: C0 80 decodes to 0, below 0x80, and is
    // refused. Surrogates and values above 0x10FFFF are not valid UTF-8 either.
    const bool overlong = (n == 2 && cp < 0x80) || (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000);
    if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

// The text with every byte that is not UTF-8 replaced by `marker`, a character the text does not hold,
// so that the entries it lands in can be found after parsing. Empty marker: nothing was replaced.
std::string MarkInvalidUtf8(std::string_view text, std::string& marker) {
    marker.clear();
    std::string out;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t n = Utf8Length(p + i, text.size() - i);
        if (n > 0) {
            out.append(text.substr(i, n));
            i += n;
            continue;
        }
        if (marker.empty()) {
            // A noncharacter (U+FDD0 ... U+FDEF) that the text does not already hold.
            for (char32_t c = 0xFDD0; c <= 0xFDEF && marker.empty(); ++c) {
                // U+FDD0 is EF B7 90 in UTF-8: the first two bytes are the same for the whole
                // range, and the last is 0x80 plus the low six bits, here 0x10.
                const std::string candidate = {static_cast<char>(0xEF), static_cast<char>(0xB7),
                                               static_cast<char>(0x80 | (c & 0x3F))};
                if (text.find(candidate) == std::string_view::npos) marker = candidate;
            }
            if (marker.empty()) marker = "\xEF\xBF\xBD";
        }
        out += marker;
        ++i;
    }
    return out;
}

// Why one entry cannot be taken, or empty (and `value` filled).
std::string ReadEntry(const Json& entry, std::variant<std::int32_t, float, std::string>& value) {
    if (!entry.is_object()) return "not an object";
    const auto type = entry.find("type");
    if (type == entry.end() || !type->is_string()) return "no type";
    const auto v = entry.find("value");
    if (v == entry.end()) return "no value";
    const auto& name = type->get_ref<const std::string&>();
    if (name == "int") {
        if (!v->is_number_integer()) return "an int entry holding " + v->dump();
        // The parser stores whole numbers without a minus as unsigned. They are compared unsigned
        // because 18446744073709551615 read as signed would be -1 and pass.
        if (v->is_number_unsigned()
                ? v->get<std::uint64_t>() > INT32_MAX
                : v->get<std::int64_t>() < INT32_MIN || v->get<std::int64_t>() > INT32_MAX)
            return "int " + v->dump() + " beyond 32 bits";
        value = static_cast<std::int32_t>(v->get<std::int64_t>());
    } else if (name == "float") {
        // Not-a-number and infinities are written as null.
        if (v->is_null()) {
            value = NAN;
            return {};
        }
        if (!v->is_number()) return "a float entry holding " + v->dump();
        const double d = v->get<double>();
        // Checked before the cast, which is undefined for a double outside float's range, such as
        // 1e39.
        if (std::fabs(d) > FLT_MAX) return "float " + v->dump() + " beyond its range";
        value = static_cast<float>(d);
    } else if (name == "string") {
        if (!v->is_string()) return "a string entry holding " + v->dump();
        value = v->get<std::string>();
    } else {
        return "unknown type \"" + name + "\"";
    }
    return {};
}

}  // namespace

std::map<std::string, Prefs::Value, std::less<>>& Prefs::Values() {
    static std::map<std::string, Value, std::less<>> values;
    return values;
}

const std::filesystem::path& Prefs::Folder() {
    return FolderPath();
}

// Answers why the folder cannot be used, or empty text, and makes the folder if it is missing.
// Creating and removing a real file tests writing directly, which covers read-only mounts as well
// as permissions.
std::string Prefs::CheckFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    if (std::filesystem::exists(folder, ec) && !std::filesystem::is_directory(folder, ec))
        return folder.string() + " is not a folder";
    std::filesystem::create_directories(folder, ec);
    if (ec) return folder.string() + " cannot be created: " + ec.message();
    std::string temp;
    const int fd = CreateTemp(folder, temp);
    if (fd < 0) return folder.string() + " cannot be written: " + ErrnoText(errno);
    ::close(fd);
    ::unlink(temp.c_str());
    return {};
}

void Prefs::Open(const std::filesystem::path& folder) {
    IgnoreFileSizeSignal();
    // A save in progress must finish first: the sweep below would delete its temporary file, and
    // the load could read the older contents.
    Worker().Wait();
    // Emptied before anything can return, so a missing or refused file leaves an empty store.
    Values().clear();
    FolderPath() = folder;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // Temporary files of a save that was cut short.
    for (const auto& item : std::filesystem::directory_iterator(folder, ec)) {
        if (item.path().filename().string().starts_with(TempPrefix)) std::filesystem::remove(item.path(), ec);
    }
    const auto file = folder / FileName;
    if (!std::filesystem::exists(file, ec)) return;

    const auto text = Resources::ReadFile(file);
    std::string marker;
    Json doc;
    std::string refusal;
    if (!text) {
        refusal = "unreadable";
    } else {
        // Bad bytes are marked before parsing because one inside a string would make the parser
        // refuse the whole document; this way only the entries holding one are lost.
        doc = Json::parse(MarkInvalidUtf8(*text, marker), nullptr, /*allow_exceptions=*/false);
        if (doc.is_discarded()) {
            refusal = "not JSON";
        } else if (!doc.is_object() || !doc.contains("values") || !doc["values"].is_object()) {
            refusal = "no \"values\" object";
        }
    }
    if (!refusal.empty()) {
        if (const auto aside = MoveAside(file)) {
            Log::Error("Preferences file {} could not be read ({}); kept aside as {} and starting empty",
                       file.string(), refusal, aside->filename().string());
        } else {
            Log::Error("Preferences file {} could not be read ({}) nor kept aside ({}); starting empty",
                       file.string(), refusal, ErrnoText(errno));
        }
        return;
    }

    int dropped = 0;
    for (const auto& [key, entry] : doc["values"].items()) {
        Value value;
        // Each entry is judged alone, so a bad one is dropped and the rest still load.
        auto why = ReadEntry(entry, value);
        const auto* text = std::get_if<std::string>(&value);
        if (why.empty() && !marker.empty() &&
            (key.find(marker) != std::string::npos || (text && text->find(marker) != std::string::npos))) {
            why = "bytes that are not UTF-8";
        }
        if (!why.empty()) {
            auto shown = key;
            for (auto at = marker.empty() ? std::string::npos : shown.find(marker); at != std::string::npos;
                 at = shown.find(marker)) {
                shown.replace(at, marker.size(), "\xEF\xBF\xBD");
            }
            Log::Warning("Preferences entry \"{}\" dropped: {}", shown, why);
            ++dropped;
            continue;
        }
        Values()[key] = std::move(value);
    }
    if (dropped > 0) {
        // The next save rewrites the file without the dropped entries: the original stays as it was.
        if (const auto aside = CopyAside(file, *text)) {
            Log::Warning("Preferences file {} had {} damaged entries; a copy is kept as {}", file.string(),
                         dropped, aside->filename().string());
        } else {
            Log::Error("Preferences file {} had {} damaged entries and no copy could be kept ({})",
                       file.string(), dropped, ErrnoText(errno));
        }
    }
}

// Finishes a background save already submitted but starts none: values changed since the last save
// are discarded.
void Prefs::Close() {
    Worker().Wait();
    Values().clear();
    FolderPath().clear();
}

// Setters change only the map, and a key takes the type of its latest value: SetInt over a stored
// string replaces the string.
void Prefs::SetInt(std::string_view key, std::int32_t value) {
    Values()[std::string(key)] = value;
}
void Prefs::SetFloat(std::string_view key, float value) {
    Values()[std::string(key)] = value;
}
void Prefs::SetString(std::string_view key, std::string_view value) {
    Values()[std::string(key)] = std::string(value);
}

std::int32_t Prefs::GetInt(std::string_view key, std::int32_t defaultValue) {
    auto it = Values().find(key);
    if (it == Values().end()) return defaultValue;
    // Types are not converted: after SetFloat on a key, GetInt on it answers the default, even for
    // a whole value such as 2.0.
    const auto* v = std::get_if<std::int32_t>(&it->second);
    return v ? *v : defaultValue;
}

float Prefs::GetFloat(std::string_view key, float defaultValue) {
    auto it = Values().find(key);
    if (it == Values().end()) return defaultValue;
    const auto* v = std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    auto it = Values().find(key);
    if (it == Values().end()) return std::string(defaultValue);
    const auto* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(defaultValue);
}

bool Prefs::HasKey(std::string_view key) {
    return Values().find(key) != Values().end();
}

void Prefs::DeleteKey(std::string_view key) {
    auto it = Values().find(key);
    if (it != Values().end()) Values().erase(it);
}

void Prefs::DeleteAll() {
    Values().clear();
}

namespace {
// Stores each value next to its type name, the form ReadEntry takes back: the integer 5 becomes
// type int, value 5. A finite float is widened to double exactly, so it narrows to the same value
// on loading.
std::string Serialise(
    const std::map<std::string, std::variant<std::int32_t, float, std::string>, std::less<>>& values) {
    Json entries = Json::object();
    for (const auto& [key, value] : values) {
        Json entry;
        std::visit(
            [&entry](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::int32_t>)
                    entry["type"] = "int";
                else if constexpr (std::is_same_v<T, float>)
                    entry["type"] = "float";
                else
                    entry["type"] = "string";
                entry["value"] = v;
            },
            value);
        entries[key] = std::move(entry);
    }
    // Text that is not UTF-8 is stored with replacement characters rather than losing the whole save.
    return Json{{"version", 1}, {"values", std::move(entries)}}.dump(1, ' ', false,
                                                                     Json::error_handler_t::replace);
}
}  // namespace

bool Prefs::Save() {
    if (FolderPath().empty()) {
        Log::Error("Preferences not saved: no data folder is open");
        return false;
    }
    IgnoreFileSizeSignal();
    // An older background snapshot still being written could otherwise land after this one and
    // undo it.
    Worker().Wait();
    const auto error = WriteFile(FolderPath(), Serialise(Values()));
    // WaitForBackgroundSave then answers for this save too.
    Worker().Record(error.empty());
    if (!error.empty()) Log::Error("Preferences not saved: {}", error);
    return error.empty();
}

bool Prefs::SaveInBackground() {
    if (FolderPath().empty()) {
        Log::Error("Preferences not saved: no data folder is open");
        return false;
    }
    IgnoreFileSizeSignal();
    std::error_code ec;
    if (!std::filesystem::is_directory(FolderPath(), ec)) {
        std::filesystem::create_directories(FolderPath(), ec);
        if (ec) {
            Log::Error("Preferences not saved: the data folder {} cannot be made again: {}",
                       FolderPath().string(), ec.message());
            return false;
        }
    }
    // The text is fixed here, so changes made afterwards go into a later save. Returning true
    // means only that the job was handed over; whether the write worked is known from
    // WaitForBackgroundSave.
    Worker().Submit(FolderPath(), Serialise(Values()));
    return true;
}

bool Prefs::WaitForBackgroundSave() {
    return Worker().Wait();
}

}  // namespace Engine
