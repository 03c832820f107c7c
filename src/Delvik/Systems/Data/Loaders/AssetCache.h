#pragma once
// Assets by name under one folder, each name loaded once per process: a name with no asset is
// remembered as none, so it is never looked up again.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Delvik::Systems::Data::Loaders {

template <typename T>
class AssetCache {
public:
    using Loader = std::function<T(std::string_view path)>;

    AssetCache(std::string folder, Loader load) : _folder(std::move(folder)), _load(std::move(load)) {}

    const T& Get(std::string_view name) {
        if (auto it = _entries.find(std::string(name)); it != _entries.end()) return it->second;
        return _entries.emplace(std::string(name), _load(_folder + std::string(name))).first->second;
    }
    void Clear() { _entries.clear(); }

private:
    std::string _folder;
    Loader _load;
    std::unordered_map<std::string, T> _entries;
};

}  // namespace Delvik::Systems::Data::Loaders
