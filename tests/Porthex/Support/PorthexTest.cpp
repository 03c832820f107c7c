#include "Porthex/Support/PorthexTest.h"

#include "Porthex/Core/Runtime/Configs/PorthexConfig.h"
#include "Porthex/Dependencies/Firebase/Mobile/Runtime/FirebaseInit.h"
#include "Porthex/Modules/Ads/XAds.h"
#include "Porthex/Modules/Analytics/XAnalytics.h"
#include "Porthex/Modules/Storage/XStorage.h"
#include "sdk/AppMetrica/AppMetrica.h"

namespace Testing {

void ResetPorthexForTests() {
    Porthex::Core::Runtime::Configs::PorthexConfig::ResetForTests();
    Porthex::Modules::Storage::XStorage::ResetForTests();
    Porthex::Dependencies::Firebase::Mobile::Runtime::FirebaseInit::ResetForTests();
    Porthex::Modules::Ads::XAds::ResetForTests();
    Porthex::Modules::Analytics::XAnalytics::ResetForTests();
    Sdk::AppMetrica::AppMetrica::ResetForTests();
}

}  // namespace Testing
