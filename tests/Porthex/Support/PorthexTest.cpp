#include "Porthex/Support/PorthexTest.h"

#include "Porthex/Core/Runtime/Configs/PorthexConfig.h"
#include "Porthex/Modules/Storage/XStorage.h"

namespace Testing {

void ResetPorthexForTests() {
    Porthex::Core::Runtime::Configs::PorthexConfig::ResetForTests();
    Porthex::Modules::Storage::XStorage::ResetForTests();
}

}  // namespace Testing
