/*
 * Follows the two steps of a review: a request yields a ticket, and a launch spends it. Both run
 * on the worker and are polled through IsDone, so waiting for the worker is enough and no frame is
 * stepped.
 */
#include "SdkTest.h"

using namespace Sdk::PlayReview;
using Sdk::Device::Profile;

namespace {

class PlayReviewTest : public Testing::SdkTest {
protected:
    ReviewManager manager;
};

TEST_F(PlayReviewTest, ARequestedTicketLaunchesOnceAndOnlyOnce) {
    auto request = manager.RequestReviewFlow();
    Sdk::Device::Worker::WaitIdle();
    ASSERT_TRUE(request->IsDone());
    ASSERT_EQ(request->Error(), ReviewErrorCode::NoError);
    auto info = request->GetResult();
    ASSERT_TRUE(info);

    auto first = manager.LaunchReviewFlow(info);
    auto second = manager.LaunchReviewFlow(info);
    auto none = manager.LaunchReviewFlow(nullptr);
    Sdk::Device::Worker::WaitIdle();
    EXPECT_EQ(first->Error(), ReviewErrorCode::NoError);
    EXPECT_EQ(second->Error(), ReviewErrorCode::InvalidRequest);
    EXPECT_EQ(none->Error(), ReviewErrorCode::InvalidRequest);
    // Of the three launches the second reused a spent ticket and the third had none, so one is
    // counted.
    EXPECT_EQ(ReviewManager::LaunchCount(), 1);
}

TEST_F(PlayReviewTest, OutcomesFollowTheProfile) {
    Profile::Set({{"playReview", {{"request", "fail"}}}});
    auto failed = manager.RequestReviewFlow();
    // The profile changes before the first request has been waited for, so each request must take
    // its outcome from the profile in force when it was made.
    Profile::Set({{"playReview", {{"request", "never"}}}});
    auto hanging = manager.RequestReviewFlow();
    Sdk::Device::Worker::WaitIdle();
    EXPECT_TRUE(failed->IsDone());
    EXPECT_EQ(failed->Error(), ReviewErrorCode::PlayStoreNotFound);
    EXPECT_FALSE(failed->GetResult());
    EXPECT_FALSE(hanging->IsDone());

    Profile::Set({{"playReview", {{"launch", "fail"}}}});
    auto request = manager.RequestReviewFlow();
    Sdk::Device::Worker::WaitIdle();
    auto launch = manager.LaunchReviewFlow(request->GetResult());
    Sdk::Device::Worker::WaitIdle();
    EXPECT_TRUE(launch->IsDone());
    EXPECT_NE(launch->Error(), ReviewErrorCode::NoError);
    // A launch that fails is not counted.
    EXPECT_EQ(ReviewManager::LaunchCount(), 0);
}

}  // namespace
