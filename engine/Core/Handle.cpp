#include "engine/Core/Handle.h"

#include "engine/Core/Assert.h"

namespace Engine::detail {

// Never destroyed: objects and handles kept in statics (platform providers) are released and tested
// while the process exits, after function statics made later would already be gone.
std::vector<HandleTable::Slot>& HandleTable::Slots() {
    static auto* slots = new std::vector<Slot>(1);
    return *slots;
}

std::vector<std::uint32_t>& HandleTable::FreeList() {
    static auto* free = new std::vector<std::uint32_t>();
    return *free;
}

HandleTable::Id HandleTable::Acquire(Object* target) {
    auto& slots = Slots();
    auto& free = FreeList();
    std::uint32_t index;
    if (!free.empty()) {
        index = free.back();
        free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots.size());
        slots.emplace_back();
    }
    slots[index].target = target;
    return {index, slots[index].generation};
}

void HandleTable::Release(Id id) {
    auto& slot = Slots()[id.index];
    slot.target = nullptr;
    ++slot.generation;
    FreeList().push_back(id.index);
}

void DereferencedDeadHandle() {
    constexpr std::string_view what = "a handle whose target is gone was dereferenced";
    Assert(false, what);
    throw ContractViolation(std::string(what));
}

}  // namespace Engine::detail
