/*
 * Checks the packaged game data for missing ids, absent assets and values out of range, and sorts
 * the findings into problems and the graver blocking ones. A Checker makes one pass over data
 * already read, building a type table and a sorted durability list that the later map check uses.
 * DataValidation::Run reads the files, logs every problem and keeps the blocking ones in a static
 * list for BlockingProblems. Check and CheckBlocking run the same pass on data and an asset lookup
 * given by the caller, without touching that list. The startup hook at the end triggers Run.
 */
#include "Delvik/Systems/Data/Loaders/DataValidation.h"

#include "Delvik/Systems/Constants/DataIds.h"
#include "Delvik/Systems/Data/Loaders/BlocksLoader.h"
#include "Delvik/Systems/Data/Loaders/BoostersLoader.h"
#include "Delvik/Systems/Data/Loaders/InstrumentsLoader.h"
#include "Delvik/Systems/Data/Loaders/JsonResourceLoader.h"
#include "Delvik/Systems/Data/Loaders/MapLoader.h"
#include "engine/Core/Log.h"
#include "engine/Core/Resources.h"
#include "engine/Core/StartupHooks.h"
#include "engine/Core/Template.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>
#include <unordered_set>

namespace Delvik::Systems::Data::Loaders {
using namespace Models;
namespace Ids = Constants;

namespace {
// The save format keeps a layer's block type as one byte of a palette covering five layers.
constexpr std::size_t MaxTypesPerSaveWindow = 255;
// The map check slides a window of this many layers down the map and counts the distinct types in
// each position.
constexpr int SaveWindowLayers = 5;

// One instance serves one Run: the result lists are moved out at its end, and the type table and
// durability list are filled along the way.
class Checker {
public:
    // Both arguments are held by reference and must outlive the checker. The callers build and run
    // it in one expression, which also keeps a temporary lookup alive long enough.
    Checker(const DataValidation::GameData& data, const DataValidation::AssetLookup& assetExists)
        : _data(data), _assetExists(assetExists) {}

    // Each blocking text is also among the problems, so the problems alone give the full report.
    struct Result {
        std::vector<std::string> problems;
        std::vector<std::string> blocking;
    };

    Result Run() {
        // BlockTypes and Durability must come before MapLayout, which looks ids up in _types and
        // health in _sortedDurability; run earlier, it would report every named type as unknown.
        BlockTypes();
        Durability();
        Asset(DataValidation::AssetKind::Template, BlocksLoader::PrefabsPath,
              _data.map.mainPrefab.value_or(MapLoader::DefaultPrefab), "the map's main template");
        for (const auto& prefab : _data.additionalPrefabs.additionalPrefabs) {
            Asset(DataValidation::AssetKind::Template, BlocksLoader::PrefabsPath, prefab.prefabName,
                  "damage stage");
        }
        MapLayout();
        Instruments();
        Boosters();
        return {std::move(_problems), std::move(_blocking)};
    }

private:
    // A problem met twice (an icon named by an instrument and by its level) is still one line.
    template <typename... Args>
    void Problem(fmt::format_string<Args...> f, Args&&... args) {
        auto text = fmt::format(f, std::forward<Args>(args)...);
        // Duplicates are found by comparing the finished text, so two findings merge only when all
        // their arguments print alike.
        if (std::find(_problems.begin(), _problems.end(), text) == _problems.end())
            _problems.push_back(std::move(text));
    }

    // A problem that would damage a save: the level must not start on it.
    template <typename... Args>
    void Blocking(fmt::format_string<Args...> f, Args&&... args) {
        auto text = fmt::format(f, std::forward<Args>(args)...);
        // The text is copied here because the list of problems may still take it by move below.
        if (std::find(_blocking.begin(), _blocking.end(), text) == _blocking.end()) _blocking.push_back(text);
        if (std::find(_problems.begin(), _problems.end(), text) == _problems.end())
            _problems.push_back(std::move(text));
    }

    void Asset(DataValidation::AssetKind kind, std::string_view folder, const std::string& name,
               std::string_view owner) {
        const auto path = std::string(folder) + name;
        // An empty name counts as missing without asking the lookup, and the message then shows
        // only the folder, such as "Blocks/Textures/".
        if (name.empty() || !_assetExists(kind, path)) Problem("Missing asset \"{0}\" for {1}", path, owner);
    }

    void BlockTypes() {
        std::unordered_set<std::string> seen;
        bool diamondSource = false;
        for (const auto& type : _data.blockTypes.blockTypes) {
            if (type.id.empty()) Problem("A block type has no id");
            // The set, not the table, detects repeats; an id used three times still gives one
            // line, since Problem drops equal texts.
            if (!seen.insert(type.id).second)
                Problem("Block type id \"{0}\" is used more than once", type.id);
            _types.Set(type);
            // Items do not count as a source, so at least one ordinary block type must pay
            // diamonds.
            if (!type.isItem && type.diamondReward > 0) diamondSource = true;
            if (type.goldReward < 0 || type.diamondReward < 0)
                Problem("Block type \"{0}\" has a negative reward", type.id);
            const auto owner = fmt::format("block type \"{0}\"", type.id);
            Asset(DataValidation::AssetKind::Texture, BlocksLoader::TexturesPath, type.textureName, owner);
            if (type.HasCustomPrefab()) {
                Asset(DataValidation::AssetKind::Template, BlocksLoader::PrefabsPath, type.customPrefab,
                      owner);
            }
            if (!type.customSfx.empty()) {
                Asset(DataValidation::AssetKind::Sound, BlocksLoader::SfxPath, type.customSfx, owner);
            }
        }
        if (!diamondSource) Problem("No block type pays diamonds");
        const auto chest = _types.Find(Ids::BlockIds::Chest);
        if (!chest) {
            Problem("Block type \"chest\" is missing");
        } else if (!chest->isItem || chest->goldReward != 0 || chest->diamondReward != 0) {
            Problem("Block type \"chest\" must be an item with no rewards");
        }
    }

    void Durability() {
        const auto& table = _data.durability.blocksDurability;
        // An entry holds from its depth downwards until a deeper one takes over, so layer 0 needs
        // an entry at depth 0 or less.
        if (std::none_of(table.begin(), table.end(), [](const BlockDurability& d) { return d.depth <= 0; })) {
            Problem("The durability table does not cover layer 0");
        }
        // Sorting a copy deepest first lets DurabilityOf stop at its first match; entries of equal
        // depth keep file order, so the earlier one wins.
        _sortedDurability = table;
        std::stable_sort(
            _sortedDurability.begin(), _sortedDurability.end(),
            [](const BlockDurability& a, const BlockDurability& b) { return a.depth > b.depth; });
    }

    const BlockDurability* DurabilityOf(int layer) const {
        // With depths 25, 10 and 0, layer 12 skips 25 and takes the entry for 10. Null means that
        // no entry reaches up to this layer.
        for (const auto& entry : _sortedDurability) {
            if (entry.depth <= layer) return &entry;
        }
        return nullptr;
    }

    void MapLayout() {
        const auto& map = _data.map;
        if (map.width <= 0 || map.height <= 0 || map.width > MapLoader::MaxMapSide ||
            map.height > MapLoader::MaxMapSide ||
            map.layers.size() > static_cast<std::size_t>(MapLoader::MaxMapDepth)) {
            Blocking("The map is {0} x {1} cells, {2} layers deep", map.width, map.height, map.layers.size());
            // Leaving here keeps sizes outside the limits from reaching BuildMap and the cell
            // loops; the remaining map checks are skipped.
            return;
        }
        if (map.layers.empty()) Blocking("The map has no layers");
        // Unknown ids become empty cells, as the loader makes them, but without its warnings: one line
        // per problem.
        auto known = map;
        // Only the copy is changed. An unknown id is a plain problem, not a blocking one, because
        // its cell merely becomes empty.
        for (std::size_t z = 0; z < known.layers.size(); ++z) {
            auto& layer = known.layers[z];
            if (!layer.mainBlockId.empty() && !_types.Contains(layer.mainBlockId)) {
                Problem("Layer {0} names unknown block type \"{1}\"", z, layer.mainBlockId);
                layer.mainBlockId.clear();
            }
            for (auto& extra : layer.additionalBlocks) {
                if (!extra.blockId.empty() && !_types.Contains(extra.blockId)) {
                    Problem("Layer {0} names unknown block type \"{1}\"", z, extra.blockId);
                    extra.blockId.clear();
                }
            }
        }
        // The checks below run on the grid that MapLoader builds rather than on the layer records,
        // so they see cells after the additional blocks are placed.
        const auto grid = MapLoader::BuildMap(known, &_types);
        for (int z = 0; z < grid.Depth; ++z) {
            const auto* durability = DurabilityOf(z);
            for (int x = 0; x < grid.Width; ++x) {
                for (int y = 0; y < grid.Height; ++y) {
                    const auto& type = grid.WorldMatrix.At({z, x, y});
                    if (!type) continue;
                    // Items need something underneath instead of health, so they leave the loop
                    // body before the health check.
                    if (type->isItem) {
                        if (!LivingBelow(grid, {z, x, y})) {
                            Problem("Item \"{0}\" at layer {1} ({2}, {3}) has nothing below it to fall on",
                                    type->id, z, x, y);
                        }
                        continue;
                    }
                    // A layer without a durability entry gives health 0, which blocks every
                    // ordinary block in it; durability 10 with multiplier 1.5 gives 15 and passes.
                    const float health =
                        durability ? durability->durability * type->durabilityMultiplier : 0.0f;
                    // Written as a negated comparison so that a NaN health is refused along with
                    // zero and negative ones.
                    if (!(health > 0.0f)) {
                        Blocking("Block \"{0}\" at layer {1} ({2}, {3}) has health {4}", type->id, z, x, y,
                                 health);
                    }
                }
            }
        }
        // Each layer starts a window of its own: with Depth 7, first = 2 covers layers 2 to 6,
        // while first = 5 covers only 5 and 6.
        for (int first = 0; first < grid.Depth; ++first) {
            std::set<std::string> ids;
            for (int z = first; z < std::min(grid.Depth, first + SaveWindowLayers); ++z) {
                for (int x = 0; x < grid.Width; ++x) {
                    for (int y = 0; y < grid.Height; ++y) {
                        // Empty cells add nothing, and a type counts once per window however many
                        // cells it fills; 255 distinct ids pass and 256 block.
                        if (const auto& type = grid.WorldMatrix.At({z, x, y})) ids.insert(type->id);
                    }
                }
            }
            if (ids.size() > MaxTypesPerSaveWindow) {
                Blocking("Layers {0} to {1} hold {2} block types, more than a save can name", first,
                         first + SaveWindowLayers - 1, ids.size());
            }
        }
    }

    static bool LivingBelow(const MapLoader::MapData& grid, const Cell& cell) {
        // Depth grows downwards, so the search starts one layer deeper in the same column. Any
        // filled cell counts, another item included.
        for (int z = cell.depth + 1; z < grid.Depth; ++z) {
            if (grid.WorldMatrix.At({z, cell.x, cell.y})) return true;
        }
        return false;
    }

    void Instruments() {
        // The walk follows the fixed ids, not the file: an instrument outside this list gets no
        // check of its own, and of two with the same id the first is checked.
        for (const auto id : Ids::InstrumentIds::All) {
            const auto& list = _data.instruments.instruments;
            const auto it =
                std::find_if(list.begin(), list.end(), [&](const Instrument& i) { return i.id == id; });
            if (it == list.end()) {
                Problem("Instrument \"{0}\" is missing", id);
                continue;
            }
            CheckInstrument(*it);
        }
    }

    void CheckInstrument(const Models::Instrument& instrument) {
        const auto owner = fmt::format("instrument \"{0}\"", instrument.id);
        // An instrument without levels blocks, but its assets and perks are still checked so that
        // one run reports everything.
        if (instrument.levels.empty()) Blocking("Instrument \"{0}\" has no levels", instrument.id);
        Asset(DataValidation::AssetKind::Template, InstrumentsLoader::PrefabsPath, instrument.prefab, owner);
        Asset(DataValidation::AssetKind::Icon, InstrumentsLoader::IconsPath, instrument.icon, owner);
        for (const auto& level : instrument.levels) {
            // The level's dialog icon is optional: an empty name is skipped here, whereas Asset
            // would report it.
            if (!level.dialogIcon.empty()) {
                Asset(DataValidation::AssetKind::Icon, InstrumentsLoader::IconsPath, level.dialogIcon, owner);
            }
        }
        for (const auto& [owningId, perkId] : Ids::PerkIds::All) {
            // The perk table covers all instruments, so rows of other owners are passed over; the
            // stickman, for example, is checked for five perks.
            if (owningId != instrument.id) continue;
            const auto& perks = instrument.perks;
            const auto it =
                std::find_if(perks.begin(), perks.end(), [id = perkId](const Perk& p) { return p.id == id; });
            if (it == perks.end()) {
                Problem("Instrument \"{0}\" lacks perk \"{1}\"", instrument.id, perkId);
                continue;
            }
            CheckPerk(*it);
        }
    }

    void CheckPerk(const Models::Perk& perk) {
        if (perk.levels.empty()) Blocking("Perk \"{0}\" has no levels", perk.id);
        Asset(DataValidation::AssetKind::Icon, InstrumentsLoader::IconsPath, perk.icon,
              fmt::format("perk \"{0}\"", perk.id));
        // The meaning of upgradedValue depends on the perk, so the range rules are chosen by id;
        // perks outside these two groups only get the comparison with the previous level.
        const bool interval = perk.id == Ids::PerkIds::ShovelSpawnSpeed ||
                              perk.id == Ids::PerkIds::AnvilSpawnSpeed ||
                              perk.id == Ids::PerkIds::TntSpawnSpeed;
        const bool extraSpawn =
            perk.id == Ids::PerkIds::ShovelExtraSpawn || perk.id == Ids::PerkIds::AnvilExtraSpawn;
        for (std::size_t i = 0; i < perk.levels.size(); ++i) {
            const float value = perk.levels[i].upgradedValue;
            // Zero, negative and NaN intervals all fail this negated test.
            if (interval && !(value > 0.0f)) {
                Problem("Perk \"{0}\" level {1}: a spawn interval of {2} must be above 0", perk.id, i, value);
            }
            // A chance of exactly 1 is reported too, as is NaN; 0.99 passes.
            if (extraSpawn && !(value < 1.0f)) {
                Problem("Perk \"{0}\" level {1}: an extra-spawn chance of {2} must be below 1", perk.id, i,
                        value);
            }
            // A level that changes nothing would take the player's diamonds for nothing.
            if (i > 0 && value == perk.levels[i - 1].upgradedValue) {
                // Only neighbouring levels are compared: values 1, 2, 2 report level 2, counted
                // from 0, while 1, 2, 1 pass.
                Problem("Perk \"{0}\" level {1}: the value {2} equals the previous level's", perk.id, i,
                        value);
            }
        }
    }

    void Boosters() {
        std::unordered_set<std::string> instruments;
        // Owners are taken from the data rather than from InstrumentIds, so a booster may name any
        // instrument that the file defines.
        for (const auto& instrument : _data.instruments.instruments) instruments.insert(instrument.id);
        for (const auto id : Ids::BoosterIds::All) {
            const auto& list = _data.boosters.boosters;
            if (std::none_of(list.begin(), list.end(), [&](const Booster& b) { return b.id == id; })) {
                Problem("Booster \"{0}\" is missing", id);
            }
        }
        // Unlike instruments, every booster in the file is checked, including those whose ids the
        // code does not list.
        for (const auto& booster : _data.boosters.boosters) {
            if (!(booster.multiplier > 0.0f)) {
                Problem("Booster \"{0}\" has multiplier {1}; it must be above 0", booster.id,
                        booster.multiplier);
            }
            if (!instruments.contains(booster.instrumentId)) {
                Problem("Booster \"{0}\" names unknown instrument \"{1}\"", booster.id, booster.instrumentId);
            }
            Asset(DataValidation::AssetKind::Icon, BoostersLoader::IconsPath, booster.icon,
                  fmt::format("booster \"{0}\"", booster.id));
        }
    }

    const DataValidation::GameData& _data;
    const DataValidation::AssetLookup& _assetExists;
    std::vector<std::string> _problems;
    std::vector<std::string> _blocking;
    BlockTypeTable _types;
    std::vector<BlockDurability> _sortedDurability;
};
}  // namespace

namespace {
// Holds the blocking findings of the latest DataValidation::Run; empty until the first one.
std::vector<std::string>& Refusals() {
    static std::vector<std::string> refusals;
    return refusals;
}
}  // namespace

std::vector<std::string> DataValidation::Check(const GameData& data, const AssetLookup& assetExists) {
    return Checker(data, assetExists).Run().problems;
}

std::vector<std::string> DataValidation::CheckBlocking(const GameData& data, const AssetLookup& assetExists) {
    return Checker(data, assetExists).Run().blocking;
}

// Hands out the live list, so a reference kept by a caller shows new contents after the next Run.
const std::vector<std::string>& DataValidation::BlockingProblems() {
    return Refusals();
}

bool DataValidation::PackagedAssetExists(AssetKind kind, std::string_view path) {
    switch (kind) {
        case AssetKind::Template:
            return Engine::Templates::Exists(path);
        case AssetKind::Sound:
            // Paths in the data carry no extension; a sound is present if either format resolves.
            return Engine::Resources::ResolvePath(path, {".wav", ".ogg"}).has_value();
        case AssetKind::Texture:
        case AssetKind::Icon:
            return Engine::Resources::ResolvePath(path, {".png"}).has_value();
    }
    return false;
}

std::vector<std::string> DataValidation::Run() {
    std::vector<std::string> problems;
    // Cleared before reading so that findings of an earlier run cannot linger.
    Refusals().clear();
    try {
        // The files are read directly, not through LoadBlocks, so the checker sees each record as
        // listed and the process-wide type table stays unfilled. The braces evaluate in order, so
        // the first read that throws ends the reading.
        GameData data{
            JsonResourceLoader::LoadFromJsonResources<BlockTypesData>(BlocksLoader::TypesFile),
            JsonResourceLoader::LoadFromJsonResources<BlockDurabilityData>(BlocksLoader::DurabilityFile),
            JsonResourceLoader::LoadFromJsonResources<AdditionalPrefabs>(BlocksLoader::AdditionalPrefabsFile),
            JsonResourceLoader::LoadFromJsonResources<BlockMapData>(MapLoader::MapFile),
            JsonResourceLoader::LoadFromJsonResources<InstrumentsData>(InstrumentsLoader::InstrumentsFile),
            JsonResourceLoader::LoadFromJsonResources<BoostersData>(BoostersLoader::BoostersFile),
        };
        auto result = Checker(data, &PackagedAssetExists).Run();
        problems = std::move(result.problems);
        Refusals() = std::move(result.blocking);
    } catch (const std::exception& e) {
        problems.push_back(fmt::format("Game data cannot be read: {0}", e.what()));
        // Data that cannot be read is itself blocking; no checks have run, so this is the only
        // line reported.
        Refusals() = problems;
    }
    // The text goes in as an argument because braces inside a problem would otherwise be taken for
    // format fields.
    for (const auto& problem : problems) Engine::Log::Error("{0}", problem);
    return problems;
}

}  // namespace Delvik::Systems::Data::Loaders

// The returned list is dropped here, since Run has already logged the problems and stored the
// blocking ones.
ENGINE_STARTUP_HOOK(ValidateGameData) {
    Delvik::Systems::Data::Loaders::DataValidation::Run();
}
