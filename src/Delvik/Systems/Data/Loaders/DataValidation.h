#pragma once
// Checks the packaged data as a whole: what each file must hold for the game to run and stay
// sound. Every problem is one error line in the log; the game goes on with what it has, except where a
// problem would damage a save (a map without layers or beyond its bounds, instruments or perks without
// levels, blocks without health, more types in a save window than a save can name): then the level
// does not start and nothing is written.
#include "Delvik/Systems/Data/Models/BlockDurability.h"
#include "Delvik/Systems/Data/Models/BlockMapData.h"
#include "Delvik/Systems/Data/Models/BlockPrefab.h"
#include "Delvik/Systems/Data/Models/BlockType.h"
#include "Delvik/Systems/Data/Models/Booster.h"
#include "Delvik/Systems/Data/Models/Instrument.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Delvik::Systems::Data::Loaders {

class DataValidation {
public:
    // The six data files as they stand in the package.
    struct GameData {
        Models::BlockTypesData blockTypes;
        Models::BlockDurabilityData durability;
        Models::AdditionalPrefabs additionalPrefabs;
        Models::BlockMapData map;
        Models::InstrumentsData instruments;
        Models::BoostersData boosters;
    };
    enum class AssetKind { Texture, Template, Icon, Sound };
    // Whether the asset at a full resource path ("Blocks/Textures/dirt") exists.
    using AssetLookup = std::function<bool(AssetKind kind, std::string_view path)>;

    // Reads the packaged files and checks them against the packaged assets; logs and answers the problems.
    static std::vector<std::string> Run();
    // Checks `data`; answers one line per problem without logging.
    static std::vector<std::string> Check(const GameData& data, const AssetLookup& assetExists);
    // The problems of `data` that would damage a save.
    static std::vector<std::string> CheckBlocking(const GameData& data, const AssetLookup& assetExists);
    // Those of the last Run (the start-up check): the level does not start while any stands.
    static const std::vector<std::string>& BlockingProblems();
    // Files and templates of the running game.
    static bool PackagedAssetExists(AssetKind kind, std::string_view path);
};

}  // namespace Delvik::Systems::Data::Loaders
