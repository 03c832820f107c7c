#pragma once
// Packaged resources by path without extension, under <root>/Resources ("Porthex/PorthexConfig" ->
// <root>/Resources/Porthex/PorthexConfig.json). Other modules add typed loaders (textures, clips,
// templates) on top of ResolvePath.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// A file's bytes, read-only, for as long as the object lives. Mapped where the system allows it, so that
// only the pages that are read take memory (a font's few tables and glyphs); read whole otherwise.
class MappedFile {
public:
    // Nothing when the file cannot be opened or read.
    static std::optional<MappedFile> Open(const std::filesystem::path& file);

    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile();

    std::string_view bytes() const { return _map ? std::string_view(_map, _size) : std::string_view(_copy); }

private:
    MappedFile() = default;
    const char* _map = nullptr;
    std::size_t _size = 0;
    std::string _copy;
};

class Resources {
public:
    // The assets root: the folder holding "Resources/". Set by the app and by tests.
    static void SetRoot(std::filesystem::path root);
    static const std::filesystem::path& Root();
    // First existing candidate: $DELVIK_ASSETS, <exe dir>/assets, <exe dir>/../assets, the source tree.
    static std::filesystem::path FindDefaultRoot(const std::filesystem::path& executableDir);

    // The file for a resource path, trying `extensions` in order (".json", ".txt" for text); nothing when
    // no such file exists. Paths that climb out of the root ("..") are refused.
    static std::optional<std::filesystem::path> ResolvePath(std::string_view path,
                                                            const std::vector<std::string>& extensions);

    // The text of a resource; nothing when it is missing or unreadable.
    static std::optional<std::string> LoadText(std::string_view path);

    // Reads a whole file; nothing when it cannot be read.
    static std::optional<std::string> ReadFile(const std::filesystem::path& file);
};

}  // namespace Engine
