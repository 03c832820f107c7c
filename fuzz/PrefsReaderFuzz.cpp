// The preferences reader on arbitrary files: it never crashes, and what it accepts is saved and read
// back unchanged.
#include "engine/Core/Log.h"
#include "engine/Core/Prefs.h"

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The folder is made once, on the first input, and reused by the later ones. mkdtemp rewrites the
// XXXXXX in place, so it needs the string's own writable buffer.
const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        std::string name = (std::filesystem::temp_directory_path() / "prefs-fuzz-XXXXXX").string();
        if (!::mkdtemp(name.data())) std::abort();
        Engine::Log::SetSink(nullptr);
        return std::filesystem::path(name);
    }();
    return folder;
}

// Parallel lists: index i in each of them belongs to keys[i].
struct Snapshot {
    std::vector<std::string> keys;
    std::vector<std::int32_t> ints;
    std::vector<float> floats;
    std::vector<std::string> texts;
};

// Asks for each key as all three types, since the probe does not know which one the file gave it.
// The defaults are the same in both snapshots, so a getter that falls back compares equal.
Snapshot Take(const std::vector<std::string>& keys) {
    Snapshot s{keys, {}, {}, {}};
    for (const auto& key : keys) {
        s.ints.push_back(Engine::Prefs::GetInt(key, 0x5eed));
        s.floats.push_back(Engine::Prefs::GetFloat(key, 0.25f));
        s.texts.push_back(Engine::Prefs::GetString(key, "\x01none"));
    }
    return s;
}

// NaN is unequal to itself, so a stored NaN would otherwise count as changed.
bool SameFloat(float a, float b) {
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto& folder = Folder();
    std::error_code ec;
    // Leftovers of the previous input must not be read as part of this one.
    for (const auto& item : std::filesystem::directory_iterator(folder, ec))
        std::filesystem::remove(item.path(), ec);
    {
        // The block closes the stream, which flushes the bytes to the file before Open reads it.
        std::ofstream out(folder / Engine::Prefs::FileName, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    Engine::Prefs::Open(folder);
    // The keys the reader took, found by probing what the file may name: every key it kept must
    // survive a save.
    std::vector<std::string> keys;
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Steps by one quote, not by a pair, so the text between two strings is probed too: "a":"b"
    // yields a, then :, then b. A last quote without a partner ends the search.
    for (std::size_t at = text.find('"'); at != std::string::npos; at = text.find('"', at + 1)) {
        const auto end = text.find('"', at + 1);
        if (end == std::string::npos) break;
        const auto key = text.substr(at + 1, end - at - 1);
        if (Engine::Prefs::HasKey(key)) keys.push_back(key);
    }
    const auto before = Take(keys);
    if (!Engine::Prefs::Save()) {
        std::fprintf(stderr, "prefs fuzz: a save failed\n");
        std::abort();
    }
    Engine::Prefs::Open(folder);
    const auto after = Take(keys);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // HasKey is asked apart from the values, as a lost key could still compare equal through
        // the defaults.
        if (!Engine::Prefs::HasKey(keys[i]) || before.ints[i] != after.ints[i] ||
            !SameFloat(before.floats[i], after.floats[i]) || before.texts[i] != after.texts[i]) {
            std::fprintf(stderr, "prefs fuzz: entry \"%s\" did not read back unchanged\n", keys[i].c_str());
            std::abort();
        }
    }
    Engine::Prefs::Close();
    return 0;
}
