/*
 * Shows the Google Play review prompt using a ticket obtained in advance. Init creates the manager
 * and waits for the first ticket, CanReview tells whether one is held, and RequestReview spends it
 * and starts fetching the next. The flows are static and work on a shared State, which keeps the
 * manager and ticket alive while they are suspended.
 */
#include "Porthex/Dependencies/GooglePlayReview/Mobile/Runtime/GooglePlayAppReviewProvider.h"

#include "Porthex/Core/Runtime/StaticState.h"

#include "Porthex/Utils/Extensions.h"

#include "engine/Core/Log.h"
#include "engine/Core/Time.h"

namespace Porthex::Dependencies::GooglePlayReview::Mobile::Runtime {

using Sdk::PlayReview::ReviewErrorCode;

// Finishes once the first request is answered, even with an error; CanReview then says false.
Engine::Task<> GooglePlayAppReviewProvider::Init() {
    _state->reviewManager = std::make_unique<Sdk::PlayReview::ReviewManager>();
    co_await GetReviewInfo(_state);
}

Engine::Task<> GooglePlayAppReviewProvider::GetReviewInfo(std::shared_ptr<State> state) {
    auto request = state->reviewManager->RequestReviewFlow();
    // Named before the await: GCC 12 mishandles a capturing temporary passed into a co_await expression.
    auto done = Utils::Extensions::WaitUntil([request] { return request->IsDone(); });
    co_await done;
    // On an error the held ticket is left as it was, so a failed request does not clear anything.
    if (request->Error() == ReviewErrorCode::NoError)
        state->playReviewInfo = request->GetResult();
    else
        Engine::Log::Warning("Review: no review information ({0})",
                             Sdk::PlayReview::ToString(request->Error()));
}

Engine::Task<bool> GooglePlayAppReviewProvider::CanReview() {
    return Engine::FromResult(static_cast<bool>(_state->playReviewInfo));
}

Engine::Task<bool> GooglePlayAppReviewProvider::RequestReview() {
    return RequestReviewFlow(_state);
}

Engine::Task<bool> GooglePlayAppReviewProvider::RequestReviewFlow(std::shared_ptr<State> state) {
    // Without Init there is no manager, so the answer is false and no ticket is requested.
    if (!state->reviewManager) co_return false;
    bool launched = false;
    // The ticket is taken out before the first suspension, so an overlapping call finds none and
    // cannot launch it again. With no ticket the result stays false, but a new one is still
    // requested below.
    if (auto info = std::exchange(state->playReviewInfo, nullptr)) {
        auto launch = state->reviewManager->LaunchReviewFlow(info);
        // Real time: the game is paused meanwhile, and scaled time stands still.
        const double start = Engine::Time::unscaledTimeAsDouble();
        while (!launch->IsDone() && Engine::Time::unscaledTimeAsDouble() - start < LaunchTimeoutSeconds)
            co_await Engine::NextFrame();
        // Completion is tested again after the loop, so a launch that finishes in the very frame
        // the time runs out is judged by its own error code.
        if (!launch->IsDone()) {
            Engine::Log::Warning("Review: the launch did not complete within {0} s; counted as failed",
                                 LaunchTimeoutSeconds);
        } else {
            launched = launch->Error() == ReviewErrorCode::NoError;
            if (!launched)
                Engine::Log::Warning("Review: launch failed ({0})",
                                     Sdk::PlayReview::ToString(launch->Error()));
        }
    }
    // The next ticket comes in the background: the caller is answered as soon as the launch is over.
    GetReviewInfo(state).Forget();
    co_return launched;
}

}  // namespace Porthex::Dependencies::GooglePlayReview::Mobile::Runtime

PORTHEX_RESET_FOR_TESTS(PlayReviewSdk) {
    Sdk::PlayReview::ReviewManager::ResetForTests();
}
