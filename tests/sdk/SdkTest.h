#pragma once
// A test world with the SDK stand-ins back at their defaults and the device profile given per test.
#include "sdk/Android/DesktopDevice.h"
#include "sdk/Device/Profile.h"
#include "sdk/Device/Worker.h"
#include "sdk/Firebase/RemoteConfig.h"
#include "sdk/PlayReview/ReviewManager.h"
#include "support/TestWorld.h"

#include <cstdint>

namespace Testing {

class SdkTest : public WorldTest {
protected:
    SdkTest() { ResetSdk(); }
    ~SdkTest() override { ResetSdk(); }

    static void ResetSdk() {
        Sdk::Device::Worker::ResetForTests();
        Sdk::Device::Profile::Reset();
        Sdk::Android::DesktopDevice::ResetForTests();
        Sdk::Firebase::RemoteConfig::FirebaseRemoteConfig::ResetForTests();
        Sdk::PlayReview::ReviewManager::ResetForTests();
    }

    // Lets `ms` pass on the test clock and the worker finish what fell due by then.
    void Elapse(std::int64_t ms) {
        world.AdvanceClock(ms);
        Sdk::Device::Worker::WaitIdle();
    }
    // The same, then a frame so that the main thread sees it.
    void Settle(std::int64_t ms = 0) {
        Elapse(ms);
        world.Step();
    }
};

}  // namespace Testing
