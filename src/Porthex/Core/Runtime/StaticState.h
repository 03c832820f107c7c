#pragma once
// Tests only: the facades' static state is put back to process start between tests. Each facade
// registers its ResetForTests beside its start-up hook:
//     PORTHEX_RESET_FOR_TESTS(XStorage) { XStorage::ResetForTests(); }
// The game never calls ResetAllForTests.
namespace Porthex::Core::Runtime {

class StaticState {
public:
    static void RegisterReset(const char* name, void (*reset)());
    static void ResetAllForTests();

    struct Registrar {
        Registrar(const char* name, void (*reset)()) { RegisterReset(name, reset); }
    };
};

}  // namespace Porthex::Core::Runtime

#define PORTHEX_RESET_FOR_TESTS(name)                                                     \
    static void name##_ResetForTests();                                                   \
    static const ::Porthex::Core::Runtime::StaticState::Registrar name##_reset_registrar{ \
        #name, &name##_ResetForTests};                                                    \
    static void name##_ResetForTests()
