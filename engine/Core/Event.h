#pragma once
// Multicast event. A raise walks a snapshot of the handlers in subscription order, so handlers may
// subscribe or unsubscribe (themselves or others) while it runs; a handler removed during the raise is
// not called afterwards. A handler that throws is logged and the raise goes on.
#include "engine/Core/Log.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Engine {

using SubscriptionToken = std::uint64_t;

template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    SubscriptionToken Subscribe(Handler handler) {
        auto entry = std::make_shared<Entry>(Entry{++_nextToken, std::move(handler), true});
        _entries.push_back(entry);
        return entry->token;
    }

    bool Unsubscribe(SubscriptionToken token) {
        for (auto it = _entries.begin(); it != _entries.end(); ++it) {
            if ((*it)->token == token) {
                (*it)->live = false;
                _entries.erase(it);
                return true;
            }
        }
        return false;
    }

    void Clear() {
        for (auto& e : _entries) e->live = false;
        _entries.clear();
    }

    void Raise(Args... args) const {
        const auto snapshot = _entries;
        for (const auto& entry : snapshot) {
            if (!entry->live) continue;
            try {
                entry->handler(args...);
            } catch (...) {
                Log::Unhandled("event handler", std::current_exception());
            }
        }
    }

    void operator()(Args... args) const { Raise(std::forward<Args>(args)...); }

    std::size_t HandlerCount() const { return _entries.size(); }

private:
    struct Entry {
        SubscriptionToken token;
        Handler handler;
        bool live;
    };
    std::vector<std::shared_ptr<Entry>> _entries;
    SubscriptionToken _nextToken = 0;
};

// Unsubscribes when destroyed. The event must outlive the subscription (static events and the
// owning service do).
class ScopedSubscription {
public:
    ScopedSubscription() = default;
    template <typename... Args, typename F>
    ScopedSubscription(Event<Args...>& event, F&& handler)
        : _unsubscribe([&event, token = event.Subscribe(std::forward<F>(handler))] { event.Unsubscribe(token); }) {}
    ScopedSubscription(ScopedSubscription&& other) noexcept : _unsubscribe(std::exchange(other._unsubscribe, {})) {}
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
