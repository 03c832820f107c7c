/*
 * Reads the instrument definitions and hands out their textures, icons and templates by bare name.
 * Each of the three asset kinds has its own cache, set up with a folder prefix and an engine load
 * function, which the getters and ResetCaches reach through one accessor. The definitions bypass
 * these caches and are parsed again per call, so a missing or malformed file throws to the caller.
 */
#include "Delvik/Systems/Data/Loaders/InstrumentsLoader.h"

#include "Delvik/Systems/Data/Loaders/AssetCache.h"
#include "Delvik/Systems/Data/Loaders/JsonResourceLoader.h"
#include "engine/Core/Template.h"
#include "engine/Render/Texture.h"
#include "engine/UI/Sprite.h"

namespace Delvik::Systems::Data::Loaders {

namespace {
// Built on the first call, so the cache does not depend on the initialization order of other
// source files.
AssetCache<std::shared_ptr<Engine::Texture>>& InstrumentTextures() {
    static AssetCache<std::shared_ptr<Engine::Texture>> cache(InstrumentsLoader::TexturesPath,
                                                              &Engine::Texture::Load);
    return cache;
}
AssetCache<std::shared_ptr<Engine::Sprite>>& InstrumentIcons() {
    static AssetCache<std::shared_ptr<Engine::Sprite>> cache(InstrumentsLoader::IconsPath,
                                                             &Engine::Sprite::Load);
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
std::shared_ptr<Engine::Sprite> InstrumentsLoader::GetIcon(std::string_view name) {
    if (name.empty()) return nullptr;
    return InstrumentIcons().Get(name);
}
const Engine::Template* InstrumentsLoader::GetPrefab(std::string_view name) {
    return InstrumentPrefabs().Get(name);
}

// A texture or icon that a caller still holds by shared_ptr outlives the clearing.
void InstrumentsLoader::ResetCaches() {
    InstrumentTextures().Clear();
    InstrumentIcons().Clear();
    InstrumentPrefabs().Clear();
}

}  // namespace Delvik::Systems::Data::Loaders
