#pragma once
// Non-owning references to engine objects. Every Object owns a slot in one table; a handle keeps the
// slot's index and generation, and a destroyed object bumps the generation, so a handle to it then
// tests false instead of dangling. Dereferencing one that tests false breaks a contract (Assert.h).
// A handle may also name an interface that a component implements (Handle<IFloatingLabel>): it
// then finds its target by dynamic_cast. Main thread only.
#include <cstdint>
#include <type_traits>
#include <vector>

namespace Engine {

class Object;

namespace detail {
class HandleTable {
public:
    struct Id {
        std::uint32_t index = 0;  // 0 is never used: a default handle is empty
        std::uint32_t generation = 0;
    };
    static Id Acquire(Object* target);
    static void Release(Id id);
    static Object* Lookup(Id id) {
        auto& slots = Slots();
        if (id.index == 0 || id.index >= slots.size()) return nullptr;
        const auto& slot = slots[id.index];
        return slot.generation == id.generation ? slot.target : nullptr;
    }

private:
    struct Slot {
        Object* target = nullptr;
        std::uint32_t generation = 1;
    };
    static std::vector<Slot>& Slots();
    static std::vector<std::uint32_t>& FreeList();
};

// Reports a dead handle dereferenced, then throws ContractViolation: there is no target to give back.
[[noreturn]] void DereferencedDeadHandle();
}  // namespace detail

// Base of scene objects and components: identity for handles.
class Object {
public:
    Object() : _id(detail::HandleTable::Acquire(this)) {}
    virtual ~Object() { detail::HandleTable::Release(_id); }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    detail::HandleTable::Id HandleId() const { return _id; }

private:
    detail::HandleTable::Id _id;
};

template <typename T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) {  // NOLINT: implicit from a live pointer, as a reference would be
        if constexpr (IsObject) {
            if (target) _id = static_cast<const Object*>(target)->HandleId();
        } else if (const auto* object = dynamic_cast<const Object*>(target)) {
            _id = object->HandleId();
        }
    }
    template <typename U>
    requires std::is_convertible_v<U*, T*> Handle(const Handle<U>& other) : Handle(other.Get()) {}

    T* Get() const {
        if constexpr (IsObject) {
            return static_cast<T*>(detail::HandleTable::Lookup(_id));
        } else {
            return dynamic_cast<T*>(detail::HandleTable::Lookup(_id));
        }
    }
    T* operator->() const { return &**this; }
    T& operator*() const {
        T* target = Get();
        if (!target) [[unlikely]]
            detail::DereferencedDeadHandle();
        return *target;
    }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() { _id = {}; }
    // The same target seen as another of its types; empty when it is not one.
    template <typename U>
    Handle<U> As() const {
        return Handle<U>(dynamic_cast<U*>(Get()));
    }

    friend bool operator==(const Handle& a, const Handle& b) {
        return a._id.index == b._id.index && a._id.generation == b._id.generation;
    }
    friend bool operator==(const Handle& a, const T* b) { return a.Get() == b; }

private:
    static constexpr bool IsObject = std::is_base_of_v<Object, T>;
    detail::HandleTable::Id _id;
};

}  // namespace Engine
