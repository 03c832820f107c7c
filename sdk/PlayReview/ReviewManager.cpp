/*
 * Runs a two-step review flow in which a request yields a ticket and a launch spends it. Both
 * calls return an operation at once, and the caller polls it while a closure on the device worker
 * completes it after the latency. The ticket mutex, the ticket ids and the launch count are shared
 * by every manager.
 */
#include "sdk/PlayReview/ReviewManager.h"

#include "engine/Core/Log.h"
#include "sdk/Device/Profile.h"
#include "sdk/Device/Worker.h"

#include <atomic>
#include <string>

namespace Sdk::PlayReview {
namespace {

std::atomic<std::uint64_t> NextInfoId{1};
std::atomic<int> Launches{0};
// Guards the used flag of all tickets, since one ticket can be shared between threads and
// managers.
std::mutex TicketMutex;

enum class Outcome { Ok, Fail, Never };

Outcome Read(const char* key) {
    const auto text = Device::Profile::GetString("playReview", key, "ok");
    if (text == "ok") return Outcome::Ok;
    if (text == "fail") return Outcome::Fail;
    if (text == "never") return Outcome::Never;
    Engine::Log::Warning("Device profile: playReview.{} must be ok, fail or never; taking ok", key);
    return Outcome::Ok;
}

std::int64_t Latency() {
    return Device::Profile::GetDurationMs("playReview", "latencyMs", 0);
}

}  // namespace

const char* ToString(ReviewErrorCode code) {
    switch (code) {
        case ReviewErrorCode::NoError:
            return "NoError";
        case ReviewErrorCode::PlayStoreNotFound:
            return "PlayStoreNotFound";
        case ReviewErrorCode::InvalidRequest:
            return "InvalidRequest";
        case ReviewErrorCode::InternalError:
            return "InternalError";
    }
    return "InternalError";
}

std::shared_ptr<RequestOperation> ReviewManager::RequestReviewFlow() {
    auto op = std::make_shared<RequestOperation>();
    const auto outcome = Read("request");
    // Nothing is posted, so the operation stays unfinished and IsDone keeps answering false.
    if (outcome == Outcome::Never) return op;
    Device::Worker::Post(
        [op, outcome] {
            if (outcome == Outcome::Ok)
                op->Complete(ReviewErrorCode::NoError, std::make_shared<PlayReviewInfo>(NextInfoId++));
            else
                op->Complete(ReviewErrorCode::PlayStoreNotFound);
        },
        Latency());
    return op;
}

std::shared_ptr<LaunchOperation> ReviewManager::LaunchReviewFlow(
    const std::shared_ptr<PlayReviewInfo>& info) {
    auto op = std::make_shared<LaunchOperation>();
    bool valid = false;
    if (info) {
        std::lock_guard lock(TicketMutex);
        // Testing and marking happen in one step under the lock, so of two launches with the same
        // ticket only one is valid. The ticket is spent even when the launch then fails or never
        // ends.
        valid = !std::exchange(info->_used, true);
    }
    // A bad ticket skips the profile, so it ends in InvalidRequest even where launches are set to
    // never answer.
    const auto outcome = valid ? Read("launch") : Outcome::Fail;
    if (outcome == Outcome::Never) return op;
    Device::Worker::Post(
        [op, outcome, valid] {
            if (!valid) {
                op->Complete(ReviewErrorCode::InvalidRequest);
            } else if (outcome == Outcome::Ok) {
                // Counted before completion, so a caller that sees the operation done also sees
                // the new count.
                ++Launches;
                Engine::Log::Info("Review: the review flow ran (nothing is shown on desktop)");
                op->Complete(ReviewErrorCode::NoError);
            } else {
                op->Complete(ReviewErrorCode::InternalError);
            }
        },
        Latency());
    return op;
}

int ReviewManager::LaunchCount() {
    return Launches.load();
}

void ReviewManager::ResetForTests() {
    // Only the count restarts; ticket ids run on and used tickets stay used.
    Launches = 0;
}

}  // namespace Sdk::PlayReview
