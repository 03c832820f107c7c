#pragma once
// Keeps an engine system subscribed to the phase events of the current Runtime. Systems call Ensure()
// whenever they are used; it subscribes once per Runtime, by the Runtime's id, and never to one that is
// shutting down, so a use during teardown cannot leave the next Runtime unhooked.
#include "engine/Core/Runtime.h"

#include <cstdint>
#include <functional>

namespace Engine {

class SystemHook {
public:
    using Attach = std::function<void(Runtime&)>;
    explicit SystemHook(Attach attach, std::function<void()> detached = {})
        : _attach(std::move(attach)), _detached(std::move(detached)) {}

    // Subscribes to Runtime::Current() if not done yet; false when no live Runtime exists.
    bool Ensure() {
        Runtime* runtime = Runtime::Current();
        if (!runtime || runtime->isShutDown()) return false;
        if (runtime->id() == _hooked) return true;
        _hooked = runtime->id();
        runtime->shuttingDown.Subscribe([this] {
            _hooked = 0;
            if (_detached) _detached();
        });
        _attach(*runtime);
        return true;
    }
    bool attached() const {
        const Runtime* runtime = Runtime::Current();
        return runtime && !runtime->isShutDown() && runtime->id() == _hooked;
    }

private:
    Attach _attach;
    std::function<void()> _detached;
    std::uint64_t _hooked = 0;  // the id of the Runtime subscribed to
};

}  // namespace Engine
