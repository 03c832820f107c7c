/*
 * Checks that Shutdown holds until ResetForTests: neither the job a minute away nor one posted
 * afterwards runs, and WaitIdle still returns.
 */
#include "sdk/Device/Worker.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

using Sdk::Device::Worker;

TEST(WorkerTest, ShutdownDropsWhatIsPendingAndEveryLaterPost) {
    std::atomic<int> ran{0};
    Worker::Post([&] { ++ran; }, 60'000);
    Worker::Shutdown();
    EXPECT_FALSE(Worker::IsWorkerThread());
    Worker::Post([&] { ++ran; });
    Worker::WaitIdle();
    EXPECT_EQ(ran.load(), 0);

    // Tests start it again.
    Worker::ResetForTests();
    Worker::Post([&] { ++ran; });
    Worker::WaitIdle();
    EXPECT_EQ(ran.load(), 1);
}

}  // namespace
