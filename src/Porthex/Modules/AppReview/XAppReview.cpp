#include "Porthex/Modules/AppReview/XAppReview.h"

#include "Porthex/Core/Runtime/StaticState.h"

#include "Porthex/Dependencies/GooglePlayReview/Mobile/Runtime/GooglePlayAppReviewProvider.h"

#include "engine/Core/StartupHooks.h"

namespace Porthex::Modules::AppReview {

struct XAppReviewHook {
    static void Init() { XAppReview::Init(); }
};

void XAppReview::Init() {
    Engine::FlowScope flows(_flows.Token());
    InitFlow().Forget();
}

Engine::Task<> XAppReview::InitFlow() {
    _reviewProvider =
        std::make_unique<Dependencies::GooglePlayReview::Mobile::Runtime::GooglePlayAppReviewProvider>();
    co_await _reviewProvider->Init();
    _isInitialized = true;
}

namespace {
Engine::Task<bool> OrFalse(Engine::Task<bool> task) {
    if (task.IsValid()) return task;
    return Engine::FromResult(false);
}
}  // namespace

Engine::Task<bool> XAppReview::CanReview() {
    if (!_reviewProvider) return Engine::FromResult(false);
    return OrFalse(_reviewProvider->CanReview());
}

Engine::Task<bool> XAppReview::RequestReview() {
    if (!_reviewProvider) return Engine::FromResult(false);
    return OrFalse(_reviewProvider->RequestReview());
}

void XAppReview::ResetForTests() {
    _flows.Cancel();
    _flows = {};
    _reviewProvider.reset();
    _isInitialized = false;
}

}  // namespace Porthex::Modules::AppReview

ENGINE_STARTUP_HOOK(XAppReview_Init) {
    Porthex::Modules::AppReview::XAppReviewHook::Init();
}
PORTHEX_RESET_FOR_TESTS(XAppReview) {
    Porthex::Modules::AppReview::XAppReview::ResetForTests();
}
