#pragma once
#include "engine/Core/Task.h"

namespace Porthex::Modules::AppReview {

class IAppReviewProvider {
public:
    virtual ~IAppReviewProvider() = default;
    virtual Engine::Task<> Init() = 0;
    // An invalid task counts as "no operation": the facade answers false.
    virtual Engine::Task<bool> CanReview() = 0;
    virtual Engine::Task<bool> RequestReview() = 0;
};

}  // namespace Porthex::Modules::AppReview
