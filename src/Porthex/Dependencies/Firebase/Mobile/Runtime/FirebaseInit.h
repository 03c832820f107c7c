#pragma once
// The Firebase start-up dependency check, run once before the first scene. The Firebase providers
// (remote configuration, analytics) wait on IsInitialized before they touch the SDK. It counts as
// finished whatever the check answers, and also when the check itself fails (logged), so that the game
// starts on a device without working Google services.
#include "engine/Core/Task.h"

namespace Porthex::Dependencies::Firebase::Mobile::Runtime {

class FirebaseInit {
public:
    static bool IsInitialized() { return _isInitialized; }

    // The start-up hook's body; the engine runs it once before the first scene. Tests call it after
    // ResetForTests.
    static void Init();
    // Clears the static state (tests only).
    static void ResetForTests() {
        _flows.Cancel();
        _flows = {};
        _isInitialized = false;
    }

private:
    static Engine::Task<> InitAsync();
    static inline bool _isInitialized = false;
    // The start-up flows' lifetime: a reset for tests ends what an earlier start left waiting.
    static inline Engine::CancellationSource _flows;
};

}  // namespace Porthex::Dependencies::Firebase::Mobile::Runtime
