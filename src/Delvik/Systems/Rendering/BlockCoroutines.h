#pragma once
// The animation slots of one cell. A slot holds the run of one animation; a run that has ended (by
// itself or stopped) no longer counts as set, so a slot never blocks a new animation by holding a
// finished one. Stopping a run does its clean-up at once (a highlight puts its block back and drops
// its temporary batch) rather than when the routine next wakes.
#include "engine/Core/Component.h"

#include <fmt/format.h>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

namespace Delvik::Systems::Rendering {

class AnimationRun {
public:
    bool Running() const { return !_ended; }
    void SetRoutine(Engine::RoutineHandle routine) { _routine = std::move(routine); }
    void SetCleanup(std::function<void()> cleanup) { _cleanup = std::move(cleanup); }

    // The routine finished by itself (it has done its own last writes).
    void End() {
        _ended = true;
        _cleanup = nullptr;
        _routine.Stop();  // cancels nothing that still runs; lets the component drop the routine
    }
    // Cut short from outside: clean up now, then cancel the routine's wait.
    void Stop() {
        if (_ended) return;
        _ended = true;
        if (auto cleanup = std::exchange(_cleanup, nullptr)) cleanup();
        _routine.Stop();
    }

private:
    Engine::RoutineHandle _routine;
    std::function<void()> _cleanup;
    bool _ended = false;
};

using AnimationSlot = std::shared_ptr<AnimationRun>;

inline bool IsSet(const AnimationSlot& slot) {
    return slot && slot->Running();
}

struct BlockCoroutines {
    AnimationSlot Pulse;
    AnimationSlot Highlight;
    AnimationSlot Falling;

    void StopAll() {
        for (auto* slot : {&Falling, &Pulse, &Highlight}) {
            if (auto run = std::exchange(*slot, nullptr)) run->Stop();
        }
    }
};

// The slots of every animated cell, under the key "x/y/depth".
class BlockOperations {
public:
    static std::string Key(int x, int y, int depth) { return fmt::format("{0}/{1}/{2}", x, y, depth); }

    // Get: the stored record, made empty on first use. Take: the record taken out of the table, or an
    // empty one that is not stored.
    BlockCoroutines& Get(int x, int y, int depth) { return _slots[Key(x, y, depth)]; }
    BlockCoroutines Take(int x, int y, int depth) {
        auto node = _slots.extract(Key(x, y, depth));
        return node ? std::move(node.mapped()) : BlockCoroutines{};
    }
    // The stored record, or none; never stores one.
    BlockCoroutines* Peek(int x, int y, int depth) {
        const auto it = _slots.find(Key(x, y, depth));
        return it == _slots.end() ? nullptr : &it->second;
    }
    std::size_t size() const { return _slots.size(); }
    void StopEverything() {
        for (auto& [key, slots] : _slots) slots.StopAll();
    }

private:
    std::unordered_map<std::string, BlockCoroutines> _slots;
};

}  // namespace Delvik::Systems::Rendering
