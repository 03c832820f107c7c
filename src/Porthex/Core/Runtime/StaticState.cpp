/*
 * Collects reset functions in one list and runs them in the order they were registered.
 */
#include "Porthex/Core/Runtime/StaticState.h"

#include <string>
#include <vector>

namespace Porthex::Core::Runtime {
namespace {
struct Reset {
    std::string name;
    void (*run)();
};
std::vector<Reset>& Resets() {
    // Built on first call, because registrars in other source files may run before this file's
    // statics.
    static std::vector<Reset> resets;
    return resets;
}
}  // namespace

void StaticState::RegisterReset(const char* name, void (*reset)()) {
    Resets().push_back({name, reset});
}

void StaticState::ResetAllForTests() {
    for (const auto& r : Resets()) r.run();
}

}  // namespace Porthex::Core::Runtime
