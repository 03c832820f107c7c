#pragma once
// In-app review. RequestReview answers true when the review flow was launched and completed without
// error (it says nothing about whether the player rated); false without a provider.
#include "Porthex/Modules/AppReview/IAppReviewProvider.h"

#include <memory>

namespace Porthex::Modules::AppReview {

class XAppReview {
public:
    static bool IsInitialized() { return _isInitialized; }
    static Engine::Task<bool> CanReview();
    static Engine::Task<bool> RequestReview();

    // Tests only: back to process start.
    static void ResetForTests();

private:
    friend struct XAppReviewHook;
    static void Init();
    static void Init(std::unique_ptr<IAppReviewProvider> provider);
    static Engine::Task<> InitFlow(std::unique_ptr<IAppReviewProvider> provider);

    static inline std::unique_ptr<IAppReviewProvider> _reviewProvider;
    static inline bool _isInitialized = false;
    // The start-up flows' lifetime: a reset for tests ends what an earlier start left waiting.
    static inline Engine::CancellationSource _flows;
};

}  // namespace Porthex::Modules::AppReview
