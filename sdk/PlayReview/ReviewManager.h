#pragma once
// Stand-in for Google Play in-app review: a review manager whose request and launch operations finish
// on the SDK's worker thread and are polled (IsDone, Error, GetResult), as the real library's are. The
// outcomes come from the device profile's "playReview" section ("request": ok, fail or never; "launch":
// ok, fail or never; "latencyMs"). On desktop a launch shows nothing and succeeds.
#include <cstdint>
#include <memory>
#include <mutex>

namespace Sdk::PlayReview {

enum class ReviewErrorCode {
    NoError = 0,
    PlayStoreNotFound = 1,
    InvalidRequest = 2,
    InternalError = 3,
};

const char* ToString(ReviewErrorCode code);

// The ticket for one launch of the review flow; good for one launch only.
class PlayReviewInfo {
public:
    explicit PlayReviewInfo(std::uint64_t id) : _id(id) {}
    std::uint64_t Id() const { return _id; }

private:
    friend class ReviewManager;
    std::uint64_t _id;
    bool _used = false;
};

struct NoResult {};

template <typename T>
class PlayAsyncOperation {
public:
    bool IsDone() const {
        std::lock_guard lock(_mutex);
        return _done;
    }
    ReviewErrorCode Error() const {
        std::lock_guard lock(_mutex);
        return _error;
    }
    // The result once done without error; an empty value otherwise.
    T GetResult() const {
        std::lock_guard lock(_mutex);
        return _done && _error == ReviewErrorCode::NoError ? _result : T{};
    }

    // Called by the stand-in when the operation ends (from its worker thread).
    void Complete(ReviewErrorCode error, T result = {}) {
        std::lock_guard lock(_mutex);
        if (_done) return;
        _error = error;
        _result = std::move(result);
        _done = true;
    }

private:
    mutable std::mutex _mutex;
    bool _done = false;
    ReviewErrorCode _error = ReviewErrorCode::NoError;
    T _result{};
};

using RequestOperation = PlayAsyncOperation<std::shared_ptr<PlayReviewInfo>>;
using LaunchOperation = PlayAsyncOperation<NoResult>;

class ReviewManager {
public:
    std::shared_ptr<RequestOperation> RequestReviewFlow();
    // Launches the flow with a ticket from RequestReviewFlow; a missing or used ticket fails with
    // InvalidRequest.
    std::shared_ptr<LaunchOperation> LaunchReviewFlow(const std::shared_ptr<PlayReviewInfo>& info);

    // How many launches reached the (desktop) review screen, across managers (tests).
    static int LaunchCount();
    static void ResetForTests();
};

}  // namespace Sdk::PlayReview
