/*
 * Forwards review calls to one stored provider and turns a missing provider or an invalid task
 * into a finished false, so the caller gets a task it can await.
 */
#include "Porthex/Modules/AppReview/XAppReview.h"

#include "Porthex/Core/Runtime/StaticState.h"

namespace Porthex::Modules::AppReview {

void XAppReview::Init(std::unique_ptr<IAppReviewProvider> provider) {
    Engine::FlowScope flows(_flows.Token());
    InitFlow(std::move(provider)).Forget();
}

Engine::Task<> XAppReview::InitFlow(std::unique_ptr<IAppReviewProvider> provider) {
    // Stored before the await, so CanReview and RequestReview already reach the provider while its
    // Init is running and IsInitialized still reads false.
    _reviewProvider = std::move(provider);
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
    // Cancelled first: an InitFlow still waiting would otherwise set _isInitialized after the
    // reset.
    _flows.Cancel();
    _flows = {};
    _reviewProvider.reset();
    _isInitialized = false;
}

}  // namespace Porthex::Modules::AppReview

PORTHEX_RESET_FOR_TESTS(XAppReview) {
    Porthex::Modules::AppReview::XAppReview::ResetForTests();
}
