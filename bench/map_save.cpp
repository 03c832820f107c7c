// The map save format on a five-layer window of an 8 x 8 map, and one whole autosave pass: the map,
// instruments and player written to storage and the storage flushed to disk.
#include "Delvik/Systems/Data/Loaders/BlocksLoader.h"
#include "Delvik/Systems/Data/Loaders/InstrumentsLoader.h"
#include "Delvik/Systems/Data/Loaders/MapLoader.h"
#include "Delvik/Systems/Services/AutoSaveService.h"
#include "Delvik/Systems/Services/InstrumentsService.h"
#include "Delvik/Systems/Services/MapService.h"
#include "Delvik/Systems/Services/PlayerService.h"
#include "Delvik/Systems/Services/StorageService.h"
#include "Delvik/Systems/Utils/MapStateExtensions.h"
#include "Porthex/Modules/Analytics/XAnalytics.h"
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
#include <vector>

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

// The storage's I/O worker finishing the file.
void WaitForWrites() {
    Engine::Prefs::WaitForBackgroundSave();
}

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

    // Five instruments of 13 levels, each with five perks of 4 levels.
    std::string instruments;
    for (const char* id : {"pickaxe", "shovel", "anvil", "tnt", "stickman"}) {
        std::string levels, perks;
        for (int level = 0; level < 13; ++level) {
            levels += std::string(level ? "," : "") + R"({"upgradedValue": )" + std::to_string(level + 1) +
                      R"(, "upgradeCost": )" + std::to_string(level * 100) + "}";
        }
        for (int perk = 0; perk < 5; ++perk) {
            perks += std::string(perk ? "," : "") + R"({"id": ")" + id + "_perk_" + std::to_string(perk) +
                     R"(", "levels": [{"upgradedValue": 0}, {"upgradedValue": 1}, {"upgradedValue": 2},)"
                     R"( {"upgradedValue": 3}]})";
        }
        instruments += std::string(instruments.empty() ? "" : ",") + R"({"id": ")" + id +
                       R"(", "levels": [)" + levels + R"(], "perks": [)" + perks + "]}";
    }
    write(Data::Loaders::InstrumentsLoader::InstrumentsFile, R"({"instruments": [)" + instruments + "]}");
}

// A level's three saving services over the packaged data's shape, with the storage started on a fresh
// data folder; the process-wide state they touch is put back when it goes.
struct SavingLevel {
    Testing::TestWorld world;
    Testing::TempFolder resources;
    std::shared_ptr<Services::MapService> map;
    std::shared_ptr<Services::InstrumentsService> instruments;
    std::shared_ptr<Services::PlayerService> player;

    SavingLevel() {
        WriteData(resources.path());
        Engine::Resources::SetRoot(resources.path());
        Data::Loaders::BlocksLoader::ResetCaches();
        Porthex::Modules::Storage::XStorage::ResetForTests();
        for (const auto& hook : Engine::StartupHooks::All()) {
            if (hook.name == "XStorage_Init") hook.run();
        }
        map = std::make_shared<Services::MapService>(nullptr);
        map->Initialize();
        instruments = std::make_shared<Services::InstrumentsService>();
        instruments->Initialize();
        player = std::make_shared<Services::PlayerService>();
        player->Initialize();
        player->AddGold(123456);
    }
    ~SavingLevel() {
        Porthex::Modules::Storage::XStorage::ResetForTests();
        // The upgrades' analytics events wait in the facade's queue, which no provider drains here.
        Porthex::Modules::Analytics::XAnalytics::ResetForTests();
        Data::Loaders::BlocksLoader::ResetCaches();
    }
    SavingLevel(const SavingLevel&) = delete;
    SavingLevel& operator=(const SavingLevel&) = delete;
};

void BM_AutoSavePass(benchmark::State& state) {
    SavingLevel level;
    for (int i = 0; i < 40 * 64; ++i) level.map->CurrentState()->blockStates[i] = {"dirt", false, 0.0f, 6.0f};
    // Every instrument twelve levels up, every perk three.
    for (const auto& instrument : level.instruments->GetInstruments()) {
        for (int up = 0; up < 12; ++up) level.instruments->UpgradeInstrument(instrument);
        for (const auto& perk : instrument.perks) {
            for (int up = 0; up < 3; ++up) level.instruments->UpgradePerk(instrument, perk);
        }
    }
    level.player->AddDiamonds(789);
    for (const char* id : {"dirt", "clay", "gravel", "stone", "coal_ore", "chest"})
        level.player->AddVisitedBlock(id);
    level.player->CompleteTutorial("attack_block");
    level.player->CompleteTutorial("upgrade_instrument");

    Services::AutoSaveService autoSave;
    autoSave.RegisterService(level.map);
    autoSave.RegisterService(level.instruments);
    autoSave.RegisterService(level.player);
    for (auto _ : state) {
        // Teardown's save is a pass without the wait: every participant, then the flush.
        autoSave.Destroy();
    }
    const auto file = level.world.dataFolder() / Engine::Prefs::FileName;
    state.counters["bytes_written"] = static_cast<double>(std::filesystem::file_size(file));
    state.counters["map_state_bytes"] = static_cast<double>(
        Services::StorageService::GetString(Services::MapService::PrefMapState, "").size());
    state.counters["instruments_state_bytes"] = static_cast<double>(
        Services::StorageService::GetString(Services::InstrumentsService::PrefInstrumentsState, "").size());
}
BENCHMARK(BM_AutoSavePass)->Unit(benchmark::kMillisecond);

// What one periodic autosave pass costs the frame: every participant saves, then the storage is flushed
// as the loop flushes it. Whatever the flush leaves to run off the frame is waited for outside the timing.
void BM_AutoSavePassMainThread(benchmark::State& state) {
    SavingLevel level;
    const std::vector<std::shared_ptr<Services::AutoSaveService::IAutoSave>> participants = {
        level.map, level.instruments, level.player};
    for (auto _ : state) {
        for (const auto& participant : participants) participant->Save();
        Services::StorageService::Save();
        state.PauseTiming();
        WaitForWrites();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AutoSavePassMainThread)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
