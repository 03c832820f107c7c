/*
 * Reads block data from JSON resources and hands out block assets by name. The type table,
 * textures, templates, sounds and icons each sit in a function-local static, built on first use
 * and shared by all callers. Icons are made from the cached textures, so a request for an icon may
 * load a texture first. Durability and additional templates bypass these stores, and callers get
 * their own copies.
 */
#include "Delvik/Systems/Data/Loaders/BlocksLoader.h"

#include "Delvik/Systems/Data/Loaders/AssetCache.h"
#include "Delvik/Systems/Data/Loaders/JsonResourceLoader.h"
#include "engine/Audio/AudioClip.h"
#include "engine/Core/Template.h"
#include "engine/Render/Texture.h"
#include "engine/UI/Sprite.h"

#include <algorithm>
#include <string>
#include <unordered_map>

namespace Delvik::Systems::Data::Loaders {
using namespace Models;

namespace {
BlockTypeTable& BlockTypes() {
    static BlockTypeTable table;
    return table;
}
AssetCache<std::shared_ptr<Engine::Texture>>& BlockTextures() {
    static AssetCache<std::shared_ptr<Engine::Texture>> cache(BlocksLoader::TexturesPath,
                                                              &Engine::Texture::Load);
    return cache;
}
AssetCache<const Engine::Template*>& BlockPrefabs() {
    static AssetCache<const Engine::Template*> cache(BlocksLoader::PrefabsPath, &Engine::Templates::Load);
    return cache;
}
AssetCache<std::shared_ptr<Engine::AudioClip>>& BlockSfx() {
    static AssetCache<std::shared_ptr<Engine::AudioClip>> cache(BlocksLoader::SfxPath,
                                                                &Engine::AudioClip::Load);
    return cache;
}
std::unordered_map<std::string, std::shared_ptr<Engine::Sprite>>& BlockIcons() {
    static std::unordered_map<std::string, std::shared_ptr<Engine::Sprite>> icons;
    return icons;
}
}  // namespace

const BlockTypeTable& BlocksLoader::LoadBlocks() {
    auto& table = BlockTypes();
    // Emptiness is the only sign that loading is due, so the table refills on the first call after
    // ResetCaches, and a file without types is read again on each call.
    if (table.empty()) {
        auto data = JsonResourceLoader::LoadFromJsonResources<BlockTypesData>(TypesFile);
        for (auto& type : data.blockTypes) table.Set(std::move(type));
    }
    return table;
}

std::vector<BlockDurability> BlocksLoader::LoadBlocksDurability() {
    return JsonResourceLoader::LoadFromJsonResources<BlockDurabilityData>(DurabilityFile).blocksDurability;
}

std::vector<BlockPrefab> BlocksLoader::LoadAdditionalPrefabs() {
    auto prefabs =
        JsonResourceLoader::LoadFromJsonResources<AdditionalPrefabs>(AdditionalPrefabsFile).additionalPrefabs;
    // A stable sort is needed to keep file order among equals: percentages 50, 20, 50 become 20,
    // then the two 50s as they were listed.
    std::stable_sort(prefabs.begin(), prefabs.end(), [](const BlockPrefab& a, const BlockPrefab& b) {
        return a.heathLessPercent < b.heathLessPercent;
    });
    return prefabs;
}

std::shared_ptr<Engine::Texture> BlocksLoader::GetTexture(std::string_view name) {
    // The shared pointer is copied out of the cache, so a caller's texture outlives ResetCaches.
    return BlockTextures().Get(name);
}
const Engine::Template* BlocksLoader::GetPrefab(std::string_view name) {
    return BlockPrefabs().Get(name);
}
std::shared_ptr<Engine::AudioClip> BlocksLoader::GetSfx(std::string_view name) {
    return BlockSfx().Get(name);
}

std::shared_ptr<Engine::Sprite> BlocksLoader::GetIcon(std::string_view name) {
    auto& icons = BlockIcons();
    if (auto it = icons.find(std::string(name)); it != icons.end()) return it->second;
    std::shared_ptr<Engine::Sprite> icon;
    if (const auto texture = GetTexture(name)) {
        icon = Engine::Sprite::FromTexture(*texture, glm::vec4(0.0f), IconPixelsPerUnit, glm::vec2(0.5f));
    }
    // A null icon is stored as well, so a name without a texture is answered from the map next
    // time.
    return icons.emplace(std::string(name), std::move(icon)).first->second;
}

void BlocksLoader::ResetCaches() {
    // Icons go along with the textures they were made from; otherwise GetIcon would keep answering
    // with images of the dropped textures.
    BlockIcons().clear();
    BlockTypes().clear();
    BlockTextures().Clear();
    BlockPrefabs().Clear();
    BlockSfx().Clear();
}

}  // namespace Delvik::Systems::Data::Loaders
