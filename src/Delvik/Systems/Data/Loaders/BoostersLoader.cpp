/*
 * Loads the booster list from JSON and keeps icons by name in a static cache built on first use.
 * Only icons are cached, so ResetCaches has no booster data to drop.
 */
#include "Delvik/Systems/Data/Loaders/BoostersLoader.h"

#include "Delvik/Systems/Data/Loaders/AssetCache.h"
#include "Delvik/Systems/Data/Loaders/JsonResourceLoader.h"
#include "engine/UI/Sprite.h"

namespace Delvik::Systems::Data::Loaders {

Models::BoostersData BoostersLoader::LoadBoosters() {
    return JsonResourceLoader::LoadFromJsonResources<Models::BoostersData>(BoostersFile);
}

namespace {
AssetCache<std::shared_ptr<Engine::Sprite>>& BoostersIcons() {
    static AssetCache<std::shared_ptr<Engine::Sprite>> cache(BoostersLoader::IconsPath,
                                                             &Engine::Sprite::Load);
    return cache;
}
}  // namespace

std::shared_ptr<Engine::Sprite> BoostersLoader::GetIcon(std::string_view name) {
    // An empty name would otherwise ask the loader for the bare folder path and cache the answer.
    if (name.empty()) return nullptr;
    return BoostersIcons().Get(name);
}

void BoostersLoader::ResetCaches() {
    BoostersIcons().Clear();
}

}  // namespace Delvik::Systems::Data::Loaders
