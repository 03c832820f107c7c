#pragma once
// Multicast event. A raise walks a snapshot of the handlers in subscription order, so handlers may
// subscribe or unsubscribe (themselves or others) while it runs; the changes apply from the next raise:
// a raise under way calls every handler it started with. A handler that throws is logged and the raise
// goes on. An event destroyed during its own raise calls no further handlers; a ScopedSubscription may
// outlive its event.
#include "engine/Core/Log.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Engine {

using SubscriptionToken = std::uint64_t;

class ScopedSubscription;

template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    ~Event() { Clear(); }
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    SubscriptionToken Subscribe(Handler handler) {
        auto entry = std::make_shared<Entry>(Entry{++_core->nextToken, std::move(handler)});
        auto entries = std::make_shared<List>(*_core->entries);
        entries->push_back(entry);
        _core->entries = std::move(entries);
        return entry->token;
    }

    bool Unsubscribe(SubscriptionToken token) { return _core->Unsubscribe(token); }

    void Clear() {
        if (!_core->entries->empty()) _core->entries = std::make_shared<List>();
    }

    void Raise(Args... args) const {
        const std::shared_ptr<const List> snapshot = _core->entries;
        const std::weak_ptr<Core> core = _core;
        for (const auto& entry : *snapshot) {
            if (core.expired()) return;  // the event itself was destroyed by a handler
            try {
                entry->handler(args...);
            } catch (...) {
                Log::Unhandled("event handler", std::current_exception());
            }
        }
    }

    void operator()(Args... args) const { Raise(std::forward<Args>(args)...); }

    std::size_t HandlerCount() const { return _core->entries->size(); }

private:
    friend class ScopedSubscription;
    struct Entry {
        SubscriptionToken token;
        Handler handler;
    };
    // Copied on change, never changed in place: a raise holds the list it walks without copying it.
    using List = std::vector<std::shared_ptr<Entry>>;
    // Shared so that a subscription can tell whether its event still exists.
    struct Core {
        std::shared_ptr<const List> entries = std::make_shared<List>();
        SubscriptionToken nextToken = 0;
        bool Unsubscribe(SubscriptionToken token) {
            for (auto it = entries->begin(); it != entries->end(); ++it) {
                if ((*it)->token == token) {
                    auto rest = std::make_shared<List>(*entries);
                    rest->erase(rest->begin() + (it - entries->begin()));
                    entries = std::move(rest);
                    return true;
                }
            }
            return false;
        }
    };
    std::shared_ptr<Core> _core = std::make_shared<Core>();
};

// Unsubscribes when destroyed, or does nothing if the event has gone first.
class ScopedSubscription {
public:
    ScopedSubscription() = default;
    template <typename... Args, typename F>
    ScopedSubscription(Event<Args...>& event, F&& handler)
        : _unsubscribe(
              [core = std::weak_ptr(event._core), token = event.Subscribe(std::forward<F>(handler))] {
                  if (auto c = core.lock()) c->Unsubscribe(token);
              }) {}
    ScopedSubscription(ScopedSubscription&& other) noexcept
        : _unsubscribe(std::exchange(other._unsubscribe, {})) {}
    ScopedSubscription& operator=(ScopedSubscription&& other) noexcept {
        if (this != &other) {
            Reset();
            _unsubscribe = std::exchange(other._unsubscribe, {});
        }
        return *this;
    }
    ~ScopedSubscription() { Reset(); }

    void Reset() {
        if (_unsubscribe) std::exchange(_unsubscribe, {})();
    }
    explicit operator bool() const { return static_cast<bool>(_unsubscribe); }

private:
    std::function<void()> _unsubscribe;
};

}  // namespace Engine
