/*
 * Finds resource files under one process-wide assets root and hands back their contents, either as
 * an owned string or as a read-only view. Loading text resolves the path first and then reads the
 * whole file; a mapped file is opened by its direct path and falls back to the same reader. The
 * root is searched for on first use unless it was set before. A missing or unreadable file comes
 * back as an empty optional.
 */
#include "engine/Core/Resources.h"

#include "engine/Core/Log.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <utility>

#if defined(__unix__)
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace Engine {
namespace {
std::filesystem::path& RootPath() {
    // An empty path means that no root has been chosen yet.
    static std::filesystem::path root;
    return root;
}
}  // namespace

void Resources::SetRoot(std::filesystem::path root) {
    RootPath() = std::move(root);
}

const std::filesystem::path& Resources::Root() {
    // The search starts at the working directory and its result is kept, so a later change to the
    // environment has no effect until SetRoot is given an empty path.
    if (RootPath().empty()) RootPath() = FindDefaultRoot(std::filesystem::current_path());
    return RootPath();
}

std::filesystem::path Resources::FindDefaultRoot(const std::filesystem::path& executableDir) {
    std::vector<std::filesystem::path> candidates;
    if (const char* env = std::getenv("DELVIK_ASSETS"); env && *env) candidates.emplace_back(env);
    candidates.push_back(executableDir / "assets");
    candidates.push_back(executableDir / ".." / "assets");
#ifdef DELVIK_SOURCE_ASSETS
    candidates.emplace_back(DELVIK_SOURCE_ASSETS);
#endif
    std::error_code ec;
    for (const auto& c : candidates) {
        // A candidate counts only when it holds a "Resources" folder; through the error code, a
        // missing one is just a no.
        if (std::filesystem::is_directory(c / "Resources", ec))
            return std::filesystem::weakly_canonical(c, ec);
    }
    // Nothing qualified, so the first candidate is returned unchecked. The list always has at
    // least two entries here.
    return candidates.front();
}

std::optional<std::filesystem::path> Resources::ResolvePath(std::string_view path,
                                                            const std::vector<std::string>& extensions) {
    if (path.empty()) return std::nullopt;
    const std::filesystem::path relative(path);
    // Joining an absolute path with operator/ would discard the root altogether.
    if (relative.is_absolute()) return std::nullopt;
    for (const auto& part : relative) {
        // Whole path parts are compared: "a..b" passes, while "a/../b" is refused even though it
        // would stay inside the root.
        if (part == "..") return std::nullopt;
    }
    const auto base = Root() / "Resources" / relative;
    std::error_code ec;
    for (const auto& ext : extensions) {
        auto candidate = base;
        // Appends to the name instead of replacing an extension: "a.b" with ".json" becomes
        // "a.b.json".
        candidate += ext;
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    }
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    // The order decides between files of the same name, so x.json wins over x.txt. The empty
    // entry, tried last, accepts a path that already carries its extension.
    auto file = ResolvePath(path, {".json", ".txt", ".csv", ""});
    if (!file) return std::nullopt;
    return ReadFile(*file);
}

std::optional<std::string> Resources::ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    // Sized up front: a stream copy grows by doubling and can hold twice the file for its lifetime.
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (!ec) {
        std::string bytes(static_cast<std::size_t>(size), '\0');
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Accepted only when every expected byte arrived and none follows. A file whose size
        // changed meanwhile is read again below, through the stream.
        if (in.gcount() == static_cast<std::streamsize>(bytes.size()) && in.peek() == EOF) return bytes;
        // A short read leaves the fail bit set, and seekg would do nothing until it is cleared.
        in.clear();
        in.seekg(0);
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(buffer).str();
}

std::optional<MappedFile> MappedFile::Open(const std::filesystem::path& file) {
    MappedFile mapped;
#if defined(__unix__)
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    // A mapping of length zero is an error, so an empty file takes the reading path below and
    // yields an empty copy.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
        void* at = ::mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (at != MAP_FAILED) {
            mapped._map = static_cast<const char*>(at);
            mapped._size = static_cast<std::size_t>(info.st_size);
        } else {
            Log::Warning("{} could not be mapped ({}); it is read whole instead", file.string(),
                         std::strerror(errno));
        }
    }
    ::close(fd);
    // The mapping stays valid after its descriptor is closed.
    if (mapped._map) return mapped;
#endif
    auto bytes = Resources::ReadFile(file);
    if (!bytes) return std::nullopt;
    mapped._copy = std::move(*bytes);
    return mapped;
}

// Emptying the source leaves exactly one owner to unmap the memory.
MappedFile::MappedFile(MappedFile&& other) noexcept
    : _map(std::exchange(other._map, nullptr)),
      _size(std::exchange(other._size, 0)),
      _copy(std::move(other._copy)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
    if (this != &other) {
        // Takes over the old mapping and releases it at the end of this block.
        MappedFile gone(std::move(*this));
        _map = std::exchange(other._map, nullptr);
        _size = std::exchange(other._size, 0);
        _copy = std::move(other._copy);
    }
    return *this;
}

MappedFile::~MappedFile() {
#if defined(__unix__)
    if (_map) ::munmap(const_cast<char*>(_map), _size);
#endif
}

}  // namespace Engine
