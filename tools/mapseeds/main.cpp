/*
 * Builds a corpus of saved map states by playing simulated sessions and storing what the map
 * service saves. The preferences are opened on a scratch folder and emptied first, then the
 * storage hook runs, and after that SaveAfter can play, save and read the state back. Each of the
 * five sessions yields two files, the stored text and its Base64-decoded bytes.
 */
#include "Delvik/Systems/Services/MapService.h"
#include "Delvik/Systems/Services/PlaySession.h"
#include "Delvik/Systems/Services/StorageService.h"
#include "Delvik/Systems/Utils/Base64.h"
#include "engine/Core/Log.h"
#include "engine/Core/Prefs.h"
#include "engine/Core/Resources.h"
#include "engine/Core/StartupHooks.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {
using Delvik::Systems::Services::MapService;
using Delvik::Systems::Services::StorageService;

std::string SaveAfter(int hits, std::uint64_t seed, int clearTo = 0) {
    MapService map{nullptr};
    map.Initialize();
    // Kills the first clearTo layers of width x height cells before play starts. The index runs
    // straight through blockStates, so clearTo must not exceed the layers it holds. With 0 the
    // loop is skipped.
    for (int i = 0; i < clearTo * map.CurrentState()->width * map.CurrentState()->height; ++i) {
        auto& cell = map.CurrentState()->blockStates[static_cast<std::size_t>(i)];
        cell.isAlive = false;
        cell.health = 0.0f;
    }
    Testing::PlaySession(map, hits, seed);
    // GetString reads the stored preference, not the map, so the save has to come first.
    map.Save();
    return StorageService::GetString(MapService::PrefMapState, "");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: mapseeds <corpus folder>\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::filesystem::create_directories(out);
    const auto scratch = std::filesystem::temp_directory_path() / "delvik-mapseeds";
    Engine::Prefs::Open(scratch);
    Engine::Prefs::DeleteAll();
    for (const auto& hook : Engine::StartupHooks::All()) {
        if (hook.name == "XStorage_Init") hook.run();
    }

    struct Seed {
        const char* name;
        int hits;
        std::uint64_t seed;
        int clearTo;
    };
    for (const auto& s :
         {Seed{"fresh", 0, 1, 0}, Seed{"short_session", 150, 2, 0}, Seed{"long_session", 900, 3, 0},
          Seed{"deep_session", 300, 4, 18}, Seed{"near_bottom", 200, 5, 117}}) {
        // The stored text, and its bytes for the target's pass that reads the input as the byte stream.
        const std::string text = SaveAfter(s.hits, s.seed, s.clearTo);
        std::ofstream(out / s.name, std::ios::binary) << text;
        const auto bytes = Delvik::Systems::Utils::FromBase64(text);
        std::ofstream(out / (std::string(s.name) + ".bin"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::filesystem::remove_all(scratch);
    std::printf("wrote 10 seeds to %s\n", out.c_str());
    return 0;
}
