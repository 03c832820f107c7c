/*
 * Collects named functions in one process-wide list and runs them in turn, catching what each
 * throws so that one failure does not stop the rest.
 */
#include "engine/Core/StartupHooks.h"

#include "engine/Core/Log.h"

#include <utility>

namespace Engine {
namespace {
std::vector<StartupHooks::Hook>& Hooks() {
    static std::vector<StartupHooks::Hook> hooks;
    return hooks;
}
bool& HaveRun() {
    static bool ran = false;
    return ran;
}
}  // namespace

void StartupHooks::Register(std::string name, std::function<void()> run) {
    Hooks().push_back({std::move(name), std::move(run)});
}

const std::vector<StartupHooks::Hook>& StartupHooks::All() {
    return Hooks();
}

void StartupHooks::RunAll() {
    // The flag is set before the hooks run, so a RunAll called from inside a hook returns at once.
    if (std::exchange(HaveRun(), true)) return;
    Run(Hooks());
}

void StartupHooks::Run(const std::vector<Hook>& hooks) {
    for (const auto& hook : hooks) {
        try {
            hook.run();
        } catch (...) {
            Log::Unhandled("start-up hook " + hook.name, std::current_exception());
        }
    }
}

void StartupHooks::ResetForTests() {
    HaveRun() = false;
}

}  // namespace Engine
