#include "Porthex/Support/PorthexTest.h"

#include "Porthex/Core/Runtime/Configs/PorthexConfig.h"
#include "Porthex/Dependencies/Firebase/Mobile/Runtime/FirebaseInit.h"
#include "Porthex/Modules/Ads/XAds.h"
#include "Porthex/Modules/Analytics/XAnalytics.h"
#include "Porthex/Modules/AppReview/XAppReview.h"
#include "Porthex/Modules/Game/XGame.h"
#include "Porthex/Modules/Messaging/XMessaging.h"
#include "Porthex/Modules/Notifications/XNotifications.h"
#include "Porthex/Modules/Platform/XPlatform.h"
#include "Porthex/Modules/RemoteConfig/Runtime/XRemoteConfig.h"
#include "Porthex/Modules/Storage/XStorage.h"
#include "sdk/AppMetrica/AppMetrica.h"

#include "sdk/Android/DesktopDevice.h"
#include "sdk/Device/Profile.h"
#include "sdk/Device/Worker.h"
#include "sdk/Firebase/RemoteConfig.h"
#include "sdk/PlayReview/ReviewManager.h"

namespace Testing {

void ResetPorthexForTests() {
    Porthex::Core::Runtime::Configs::PorthexConfig::ResetForTests();
    Porthex::Modules::Storage::XStorage::ResetForTests();

    // The SDK stand-ins first: nothing of an earlier test may still complete into this one.
    Sdk::Device::Worker::ResetForTests();
    // After the worker, so that a script set by the last test does not steer the next one.
    Sdk::Device::Profile::Reset();
    Sdk::Android::DesktopDevice::ResetForTests();
    Sdk::Firebase::RemoteConfig::FirebaseRemoteConfig::ResetForTests();
    Sdk::PlayReview::ReviewManager::ResetForTests();
    // Apart from the SDK's own reset above: a leftover "initialized" here would let a test pass
    // without the dependency check having run.
    Porthex::Dependencies::Firebase::Mobile::Runtime::FirebaseInit::ResetForTests();
    Porthex::Modules::RemoteConfig::Runtime::XRemoteConfig::ResetForTests();
    Porthex::Modules::Messaging::XMessaging::ResetForTests();
    Porthex::Modules::Notifications::XNotifications::ResetForTests();
    Porthex::Modules::Platform::XPlatform::ResetForTests();
    Porthex::Modules::Game::XGame::ResetForTests();
    Porthex::Modules::AppReview::XAppReview::ResetForTests();
    Porthex::Modules::Ads::XAds::ResetForTests();
    Porthex::Modules::Analytics::XAnalytics::ResetForTests();
    Sdk::AppMetrica::AppMetrica::ResetForTests();
}

}  // namespace Testing
