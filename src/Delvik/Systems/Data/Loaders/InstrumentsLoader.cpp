#include "Delvik/Systems/Data/Loaders/InstrumentsLoader.h"

#include "Delvik/Systems/Data/Loaders/AssetCache.h"
#include "Delvik/Systems/Data/Loaders/JsonResourceLoader.h"
#include "engine/Core/Template.h"
#include "engine/Render/Texture.h"

namespace Delvik::Systems::Data::Loaders {

namespace {
AssetCache<std::shared_ptr<Engine::Texture>>& InstrumentTextures() {
    static AssetCache<std::shared_ptr<Engine::Texture>> cache(InstrumentsLoader::TexturesPath,
                                                              &Engine::Texture::Load);
    return cache;
}
AssetCache<const Engine::Template*>& InstrumentPrefabs() {
    static AssetCache<const Engine::Template*> cache(InstrumentsLoader::PrefabsPath,
                                                     &Engine::Templates::Load);
    return cache;
}
}  // namespace

Models::InstrumentsData InstrumentsLoader::LoadInstruments() {
    return JsonResourceLoader::LoadFromJsonResources<Models::InstrumentsData>(InstrumentsFile);
}

std::shared_ptr<Engine::Texture> InstrumentsLoader::GetTexture(std::string_view name) {
    return InstrumentTextures().Get(name);
}
const Engine::Template* InstrumentsLoader::GetPrefab(std::string_view name) {
    return InstrumentPrefabs().Get(name);
}

void InstrumentsLoader::ResetCaches() {
    InstrumentTextures().Clear();
    InstrumentPrefabs().Clear();
}

}  // namespace Delvik::Systems::Data::Loaders
