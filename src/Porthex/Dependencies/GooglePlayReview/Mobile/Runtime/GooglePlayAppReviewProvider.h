#pragma once
// In-app review over Google Play. The provider holds at most one review ticket: one is requested at
// start-up, a launch uses it up, and a fresh one is requested in the background after every launch, so
// that the answer to RequestReview does not wait for it.
#include "Porthex/Modules/AppReview/IAppReviewProvider.h"

#include "sdk/PlayReview/ReviewManager.h"

#include <memory>

namespace Porthex::Dependencies::GooglePlayReview::Mobile::Runtime {

class GooglePlayAppReviewProvider final : public Modules::AppReview::IAppReviewProvider {
public:
    // A launch that has not completed after this much real time counts as failed: the game waits
    // paused for it.
    static constexpr double LaunchTimeoutSeconds = 60.0;

    Engine::Task<> Init() override;
    Engine::Task<bool> CanReview() override;
    Engine::Task<bool> RequestReview() override;

private:
    // The review manager and the held ticket. Flows share it, so a background request that outlives
    // the provider still has something to write to.
    struct State {
        std::unique_ptr<Sdk::PlayReview::ReviewManager> reviewManager;
        std::shared_ptr<Sdk::PlayReview::PlayReviewInfo> playReviewInfo;
    };
    static Engine::Task<> GetReviewInfo(std::shared_ptr<State> state);
    static Engine::Task<bool> RequestReviewFlow(std::shared_ptr<State> state);

    std::shared_ptr<State> _state = std::make_shared<State>();
};

}  // namespace Porthex::Dependencies::GooglePlayReview::Mobile::Runtime
