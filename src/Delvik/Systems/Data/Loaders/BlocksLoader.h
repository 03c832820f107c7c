#pragma once
// Block data and assets. The type table and the asset caches live for the process; the other data
// files are read anew on every call.
#include "Delvik/Systems/Data/Models/BlockDurability.h"
#include "Delvik/Systems/Data/Models/BlockPrefab.h"
#include "Delvik/Systems/Data/Models/BlockTypeTable.h"

#include <memory>
#include <string_view>
#include <vector>

namespace Engine {
class AudioClip;
class Sprite;
class Template;
class Texture;
}  // namespace Engine

namespace Delvik::Systems::Data::Loaders {

class BlocksLoader {
public:
    static constexpr const char* TypesFile = "Blocks/Data/BlockTypes";
    static constexpr const char* DurabilityFile = "Blocks/Data/BlocksDurability";
    static constexpr const char* AdditionalPrefabsFile = "Blocks/Data/AdditionalPrefabs";
    static constexpr const char* TexturesPath = "Blocks/Textures/";
    static constexpr const char* SfxPath = "Blocks/Audio/";
    static constexpr const char* PrefabsPath = "Blocks/Prefabs/";

    // The process-wide table, filled from TypesFile while it is empty. Always the same object.
    static const Models::BlockTypeTable& LoadBlocks();
    static std::vector<Models::BlockDurability> LoadBlocksDurability();
    // Ordered by ascending heathLessPercent; equal values keep their file order.
    static std::vector<Models::BlockPrefab> LoadAdditionalPrefabs();

    // Assets by name, cached for the process; none when the package has no such asset.
    static std::shared_ptr<Engine::Texture> GetTexture(std::string_view name);
    static const Engine::Template* GetPrefab(std::string_view name);
    static std::shared_ptr<Engine::AudioClip> GetSfx(std::string_view name);
    // An image of the whole block texture, pivot at its centre; none for a name without a texture.
    static std::shared_ptr<Engine::Sprite> GetIcon(std::string_view name);
    static constexpr float IconPixelsPerUnit = 100.0f;

    // Empties the table and the asset caches in place, so held references stay valid (tests).
    static void ResetCaches();
};

}  // namespace Delvik::Systems::Data::Loaders
