#pragma once
// A test world with the SDK stand-ins back at their defaults and the device profile given per test.
#include "sdk/Android/DesktopDevice.h"
#include "sdk/Device/Profile.h"
#include "sdk/Device/Worker.h"
#include "sdk/Firebase/RemoteConfig.h"
#include "sdk/PlayReview/ReviewManager.h"
#include "support/TestWorld.h"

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

    // Lets the worker finish what it was given, then runs a frame so the main thread sees it.
    void Settle(int frames = 1) {
        Sdk::Device::Worker::WaitIdle();
        world.Step(frames);
    }
};

}  // namespace Testing
