#pragma once
// The block type table: ids to types, kept in the order the types were first entered. Entries are
// shared so a grid or a renderer batch can hold a type without pointing into the table's storage.
#include "Delvik/Systems/Data/Models/BlockType.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Delvik::Systems::Data::Models {

class BlockTypeTable {
public:
    using Entry = std::shared_ptr<const BlockType>;

    // Enters `type` under its id; an id already present is replaced where it stands.
    void Set(BlockType type) {
        auto entry = std::make_shared<const BlockType>(std::move(type));
        if (auto it = _index.find(entry->id); it != _index.end()) {
            _entries[it->second] = std::move(entry);
            return;
        }
        _index.emplace(entry->id, _entries.size());
        _entries.push_back(std::move(entry));
    }

    // The type of `id`, or none.
    Entry Find(std::string_view id) const {
        if (auto it = _index.find(std::string(id)); it != _index.end()) return _entries[it->second];
        return nullptr;
    }
    bool Contains(std::string_view id) const { return _index.contains(std::string(id)); }

    const std::vector<Entry>& Entries() const { return _entries; }
    std::size_t size() const { return _entries.size(); }
    bool empty() const { return _entries.empty(); }
    auto begin() const { return _entries.begin(); }
    auto end() const { return _entries.end(); }
    void clear() {
        _entries.clear();
        _index.clear();
    }

private:
    std::vector<Entry> _entries;
    std::unordered_map<std::string, std::size_t> _index;
};

}  // namespace Delvik::Systems::Data::Models
