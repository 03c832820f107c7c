#include "engine/Core/Resources.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace Engine {
namespace {
std::filesystem::path& RootPath() {
    static std::filesystem::path root;
    return root;
}
}  // namespace

void Resources::SetRoot(std::filesystem::path root) {
    RootPath() = std::move(root);
}

const std::filesystem::path& Resources::Root() {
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
        if (std::filesystem::is_directory(c / "Resources", ec))
            return std::filesystem::weakly_canonical(c, ec);
    }
    return candidates.front();
}

std::optional<std::filesystem::path> Resources::ResolvePath(std::string_view path,
                                                            const std::vector<std::string>& extensions) {
    if (path.empty()) return std::nullopt;
    const std::filesystem::path relative(path);
    if (relative.is_absolute()) return std::nullopt;
    for (const auto& part : relative) {
        if (part == "..") return std::nullopt;
    }
    const auto base = Root() / "Resources" / relative;
    std::error_code ec;
    for (const auto& ext : extensions) {
        auto candidate = base;
        candidate += ext;
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    }
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    auto file = ResolvePath(path, {".json", ".txt", ".csv", ""});
    if (!file) return std::nullopt;
    return ReadFile(*file);
}

std::optional<std::string> Resources::ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(buffer).str();
}

}  // namespace Engine
