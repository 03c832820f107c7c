#pragma once
// Keeps an engine system subscribed to the phase events of the current Runtime. Systems call Ensure()
// whenever they are used; it subscribes once per Runtime and forgets that Runtime when it shuts down,
// so tests that make a fresh Runtime each time get the system hooked again.
#include "engine/Core/Runtime.h"

#include <functional>

namespace Engine {

class SystemHook {
public:
    using Attach = std::function<void(Runtime&)>;
    explicit SystemHook(Attach attach, std::function<void()> detached = {})
        : _attach(std::move(attach)), _detached(std::move(detached)) {}

    // Subscribes to Runtime::Current() if not done yet; false when no Runtime exists.
    bool Ensure() {
        Runtime* runtime = Runtime::Current();
        if (!runtime) return false;
        if (_attached) return true;
        _attached = true;
        runtime->shuttingDown.Subscribe([this] {
            _attached = false;
            if (_detached) _detached();
        });
        _attach(*runtime);
        return true;
    }
    bool attached() const { return _attached; }

private:
    Attach _attach;
    std::function<void()> _detached;
    bool _attached = false;
};

}  // namespace Engine
