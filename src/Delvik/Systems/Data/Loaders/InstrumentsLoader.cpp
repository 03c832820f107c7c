#include "Delvik/Systems/Data/Loaders/InstrumentsLoader.h"

#include "Delvik/Systems/Data/Loaders/JsonResourceLoader.h"

namespace Delvik::Systems::Data::Loaders {

Models::InstrumentsData InstrumentsLoader::LoadInstruments() {
    return JsonResourceLoader::LoadFromJsonResources<Models::InstrumentsData>(InstrumentsFile);
}

void InstrumentsLoader::ResetCaches() {}

}  // namespace Delvik::Systems::Data::Loaders
