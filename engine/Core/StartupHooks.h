#pragma once
// Functions that run once before the first scene, in registration order. Register from a source file:
//     ENGINE_STARTUP_HOOK(XStorage_Init) { XStorage::Init(); }
#include <functional>
#include <string>
#include <vector>

namespace Engine {

class StartupHooks {
public:
    struct Hook {
        std::string name;
        std::function<void()> run;
    };
    static void Register(std::string name, std::function<void()> run);
    static const std::vector<Hook>& All();
    // Runs every hook once per process (later calls do nothing); a hook that throws is logged.
    static void RunAll();
    // Runs the given hooks in the given order (tests shuffle them); each failure is logged.
    static void Run(const std::vector<Hook>& hooks);
    static void ResetForTests();

    struct Registrar {
        Registrar(const char* name, void (*run)()) { Register(name, run); }
    };
};

}  // namespace Engine

#define ENGINE_STARTUP_HOOK(name)                                                  \
    static void name();                                                            \
    static const ::Engine::StartupHooks::Registrar name##_registrar{#name, &name}; \
    static void name()
