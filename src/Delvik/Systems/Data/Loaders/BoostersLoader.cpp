#include "Delvik/Systems/Data/Loaders/BoostersLoader.h"

#include "Delvik/Systems/Data/Loaders/JsonResourceLoader.h"

namespace Delvik::Systems::Data::Loaders {

Models::BoostersData BoostersLoader::LoadBoosters() {
    return JsonResourceLoader::LoadFromJsonResources<Models::BoostersData>(BoostersFile);
}

void BoostersLoader::ResetCaches() {}

}  // namespace Delvik::Systems::Data::Loaders
