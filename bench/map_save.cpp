// The map save format on a five-layer window of an 8 x 8 map, and one whole autosave pass: the map,
// instruments and player written to storage and the storage flushed to disk.
#include "Delvik/Systems/Data/Loaders/BlocksLoader.h"
#include "Delvik/Systems/Data/Loaders/MapLoader.h"
#include "Delvik/Systems/Data/Models/InstrumentsState.h"
#include "Delvik/Systems/Data/Models/PlayerState.h"
#include "Delvik/Systems/Services/AutoSaveService.h"
#include "Delvik/Systems/Services/MapService.h"
#include "Delvik/Systems/Services/PrefsService.h"
#include "Delvik/Systems/Utils/MapStateExtensions.h"
#include "Porthex/Modules/Storage/XStorage.h"
#include "engine/Core/Prefs.h"
#include "engine/Core/Resources.h"
#include "engine/Core/StartupHooks.h"
#include "support/TestWorld.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {
using namespace Delvik::Systems;
using Data::Models::BlockState;
using Data::Models::MapState;
using Utils::MapStateExtensions;

constexpr const char* Types[] = {"dirt",     "clay",       "gravel",   "stone",      "granite",  "slate",
                                 "coal_ore", "copper_ore", "iron_ore", "silver_ore", "gold_ore", "chest"};

// 8 x 8 x 100, a mix of types per layer, every third block of the window damaged.
MapState PlayedMap() {
    MapState map;
    map.width = map.height = 8;
    map.depth = 100;
    map.blockStates.resize(8 * 8 * 100);
    for (int z = 0; z < map.depth; ++z) {
        for (int x = 0; x < 8; ++x) {
            for (int y = 0; y < 8; ++y) {
                const float health = 10.0f + static_cast<float>(z);
                map.At({.depth = z, .x = x, .y = y}) = {Types[(x + y * 3 + z) % 12], true, health, health};
            }
        }
    }
    for (int i = 40 * 64; i < 45 * 64; i += 3) map.blockStates[i].health *= 0.5f;
    return map;
}

void BM_EncodeFiveLayers(benchmark::State& state) {
    const MapState map = PlayedMap();
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto text = MapStateExtensions::ToByteBase64(map, 40, 5);
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.counters["text_bytes"] = static_cast<double>(bytes);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_EncodeFiveLayers)->Unit(benchmark::kMicrosecond);

void BM_DecodeFiveLayers(benchmark::State& state) {
    const MapState fresh = PlayedMap();
    const std::string text = MapStateExtensions::ToByteBase64(PlayedMap(), 40, 5);
    MapState map = fresh;
    for (auto _ : state) {
        // Laid over the same map again and again: the layers it touches are rewritten each time.
        MapStateExtensions::ApplyFromByteBase64(map, text);
        benchmark::DoNotOptimize(map.blockStates.data());
    }
    state.counters["text_bytes"] = static_cast<double>(text.size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_DecodeFiveLayers)->Unit(benchmark::kMicrosecond);

// The packaged data's shape, written to a throw-away resources folder.
void WriteData(const std::filesystem::path& root) {
    auto write = [&](const std::string& path, const std::string& json) {
        auto file = root / "Resources" / (path + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << json;
    };
    std::string types, layers;
    for (const char* id : Types) {
        types += std::string(types.empty() ? "" : ",") + R"({"id": ")" + id +
                 R"(", "durabilityMultiplier": 1.5)" +
                 (std::string(id) == "chest" ? R"(, "isItem": true})" : "}");
    }
    for (int z = 0; z < 100; ++z) {
        layers += std::string(z ? "," : "") + R"({"mainBlockId": ")" + Types[z % 6] +
                  R"(", "additionalBlocks": [{"blockId": ")" + Types[6 + z % 5] +
                  R"(", "coordinates": [{"x": 1, "y": 2}, {"x": 5, "y": 6}, {"x": 3, "y": 3}]}]})";
    }
    write(Data::Loaders::BlocksLoader::TypesFile, R"({"blockTypes": [)" + types + "]}");
    write(Data::Loaders::BlocksLoader::DurabilityFile,
          R"({"blocksDurability": [{"depth": 0, "durability": 4}, {"depth": 20, "durability": 40}]})");
    write(Data::Loaders::MapLoader::MapFile, R"({"width": 8, "height": 8, "layers": [)" + layers + "]}");
}

// The instruments and player services write records of these shapes.
struct RecordParticipant : Services::AutoSaveService::IAutoSave {
    Data::Models::InstrumentsState instruments;
    Data::Models::PlayerState player;
    bool writesInstruments = true;
    void Save() override {
        if (writesInstruments)
            Services::PrefsService::SetSerializable("instruments_state", instruments);
        else
            Services::PrefsService::SetSerializable("player_state", player);
    }
};

void BM_AutoSavePass(benchmark::State& state) {
    Testing::TestWorld world;
    Testing::TempFolder resources;
    WriteData(resources.path());
    Engine::Resources::SetRoot(resources.path());
    Data::Loaders::BlocksLoader::ResetCaches();
    Porthex::Modules::Storage::XStorage::ResetForTests();
    for (const auto& hook : Engine::StartupHooks::All()) {
        if (hook.name == "XStorage_Init") hook.run();
    }

    auto map = std::make_shared<Services::MapService>(nullptr);
    map->Initialize();
    for (int i = 0; i < 40 * 64; ++i) map->CurrentState()->blockStates[i] = {"dirt", false, 0.0f, 6.0f};

    auto instruments = std::make_shared<RecordParticipant>();
    for (const char* id : {"pickaxe", "shovel", "anvil", "tnt", "stickman"}) {
        Data::Models::InstrumentState s{id, true, 12, {}};
        for (int p = 0; p < 5; ++p)
            s.perkStates.push_back({std::string(id) + "_perk_" + std::to_string(p), 3});
        instruments->instruments.instrumentStates.push_back(s);
    }
    auto player = std::make_shared<RecordParticipant>();
    player->writesInstruments = false;
    player->player = {
        123456, 789, {"dirt", "clay", "gravel", "stone", "coal_ore", "chest"}, {"attack", "upgrade"}};

    Services::AutoSaveService autoSave;
    autoSave.RegisterService(map);
    autoSave.RegisterService(instruments);
    autoSave.RegisterService(player);
    for (auto _ : state) {
        // Teardown's save is a pass without the wait: every participant, then the flush.
        autoSave.Destroy();
    }
    const auto file = world.dataFolder() / Engine::Prefs::FileName;
    state.counters["bytes_written"] = static_cast<double>(std::filesystem::file_size(file));
    state.counters["map_state_bytes"] =
        static_cast<double>(Services::PrefsService::GetString(Services::MapService::PrefMapState, "").size());
    Porthex::Modules::Storage::XStorage::ResetForTests();
    Data::Loaders::BlocksLoader::ResetCaches();
}
BENCHMARK(BM_AutoSavePass)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
