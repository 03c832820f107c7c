#pragma once
// The package's typed key-value store over the device preferences. Writes are visible at once and
// reach the disk only when Save flushes; Save skips the flush until the first Set of the process.
//
// Every Porthex module follows this file's shape:
// - Facade: a class of static members `X<Module>` in Porthex::Modules::<Module>, state in static
//   members that live for the process: the provider (std::unique_ptr<I<Module>Provider>), the
//   readiness flag behind a public `IsInitialized()` (set once, never cleared), the module's
//   Engine::Event<...> members.
// - Provider interface `I<Module>Provider` beside the facade: pure virtuals in the module's slot order;
//   where an operation is generic, a non-virtual template front over a closed set of typed virtuals
//   (see IStorageProvider). Async operations answer Engine::Task<...>.
// - Provider: Porthex::Dependencies::<Service>::Mobile::Runtime::<Name>, built directly by the
//   facade's start-up; nothing in configuration chooses it.
// - Start-up: a private static `Init()` reached from a friend struct `X<Module>Hook` and registered in
//   the .cpp with ENGINE_STARTUP_HOOK(X<Module>_Init). Init starts an async flow (build the provider,
//   co_await its Init, module steps, set the flag) and Forget()s it: nobody awaits it, a failure is
//   logged as unhandled and the flag stays false. Hooks run in no fixed order: a flow that needs
//   another module waits on its flag with Porthex::Utils::Extensions::WaitUntil.
// - Tests: `ResetForTests()` puts the static state back to process start (tests only; the game never
//   resets a facade), registered in the .cpp with PORTHEX_RESET_FOR_TESTS(X<Module>). Tests derive
//   from Testing::PorthexTest (tests/Porthex/Support/PorthexTest.h), which resets every facade and
//   runs the hooks through Engine::StartupHooks::Run with a shuffled copy.
#include "Porthex/Modules/Storage/IStorageProvider.h"

#include "engine/Core/Task.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Porthex::Modules::Storage {

class XStorage {
public:
    static bool IsInitialized() { return _isInitialized; }

    // Each throws std::logic_error "Storage is not initialized" before readiness; Get and Set throw
    // std::invalid_argument "Key cannot be null or empty" for an empty key.
    static bool Has(std::string_view key);
    static void Delete(std::string_view key);

    template <typename T>
    static T Get(std::string_view key, T defaultValue = T{}) {
        CheckInitialization();
        return _storageProvider->Get<T>(key, std::move(defaultValue));
    }
    static std::string Get(std::string_view key, const char* defaultValue) {
        CheckInitialization();
        return _storageProvider->Get(key, defaultValue);
    }

    template <typename T>
    static void Set(std::string_view key, const T& value) {
        CheckInitialization();
        _storageProvider->Set(key, value);
        _isUpdated = true;
    }

    // Flushes to disk once any Set has returned in this process; before that, completes at once.
    // Failures (not ready, a failed flush) arrive through the task.
    static Engine::Task<> Save();
    static Engine::Task<> Clear();

    // Tests only: back to process start (no provider, not ready, no write mark).
    static void ResetForTests();

private:
    friend struct XStorageHook;
    static void Init();
    static Engine::Task<> InitFlow();
    static void CheckInitialization();

    static inline bool _isInitialized = false;
    static inline bool _isUpdated = false;
    static inline std::unique_ptr<IStorageProvider> _storageProvider;
};

}  // namespace Porthex::Modules::Storage
