#pragma once
// The game's own scene, headless, over the packaged data: brought up to an initialised level on a
// device that answers at once, optionally from a saved game with every instrument and perk at its top
// level and the first layers dug out ("maxed"). For the programs that link the game (benchmarks, the
// allocation test).
#include "Delvik/Systems/Data/Models/BlockState.h"
#include "Delvik/Systems/Managers/LevelManager.h"
#include "Delvik/Systems/Services/InstrumentsService.h"
#include "Delvik/Systems/Services/MapService.h"
#include "Delvik/Systems/Services/PlayerService.h"
#include "engine/Core/Prefs.h"
#include "engine/Core/SceneCatalog.h"
#include "engine/Core/StartupHooks.h"
#include "engine/Platform/Screen.h"
#include "engine/Render/Material.h"
#include "engine/Render/RenderBackend.h"
#include "sdk/Device/Profile.h"
#include "support/TestWorld.h"

#include <filesystem>
#include <set>
#include <stdexcept>
#include <tuple>
#include <vector>

namespace Testing {

// Builds the game scene into `world` and steps until its level is up.
inline Delvik::Systems::Managers::LevelManager& StartGame(TestWorld& world) {
    Sdk::Device::Profile::Reset();
    Engine::Screen::SetSize(540, 960);
    Engine::StartupHooks::RunAll();
    Engine::SceneCatalog::Find("game")(world.scene());
    auto* level = world.scene().FindObjectOfType<Delvik::Systems::Managers::LevelManager>();
    if (!level || !world.StepUntil([&] { return level->IsInitialized(); }))
        throw std::runtime_error("the game's level did not come up");
    return *level;
}

// Writes, into `folder`, the preferences of a game with every instrument and perk at its top level,
// every block type already seen, plenty of gold and diamonds, and the first `layers` layers dug out.
inline void WriteMaxedSave(const std::filesystem::path& folder, int layers = 100) {
    {
        TestWorld world;
        auto& level = StartGame(world);
        auto& instruments = *level.InstrumentsService();
        for (const auto& instrument : instruments.GetInstruments()) {
            for (std::size_t i = 0; i < instrument.levels.size(); ++i)
                instruments.UpgradeInstrument(instrument);
            for (const auto& perk : instrument.perks) {
                for (std::size_t i = 0; i < perk.levels.size(); ++i)
                    instruments.UpgradePerk(instrument, perk);
            }
        }
        // Every block seen before: no "new resource" dialog pauses the game.
        for (const auto& type : level.MapService()->GetBlockTypes()) {
            if (type) level.PlayerService()->AddVisitedBlock(type->id);
        }
        level.PlayerService()->AddGold(1'000'000'000);
        level.PlayerService()->AddDiamonds(1'000'000);
        auto& map = *level.MapService()->CurrentState();
        for (int z = 0; z < std::min(layers, map.depth); ++z) {
            for (int x = 0; x < map.width; ++x) {
                for (int y = 0; y < map.height; ++y) map.At({z, x, y}) = {};
            }
        }
        level.MapService()->Save();
        instruments.Save();
        level.PlayerService()->Save();
        if (!Engine::Prefs::Save()) throw std::runtime_error("the maxed save was not written");
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(world.dataFolder() / Engine::Prefs::FileName,
                                   folder / Engine::Prefs::FileName,
                                   std::filesystem::copy_options::overwrite_existing);
        world.runtime().Shutdown();
    }
}

// Puts the preferences written into `folder` under `world`, as a fresh process would find them. Write
// the save before the world exists: WriteMaxedSave runs a world of its own, and one Runtime exists at
// a time.
inline void UseSave(TestWorld& world, const std::filesystem::path& folder) {
    std::filesystem::copy_file(folder / Engine::Prefs::FileName, world.dataFolder() / Engine::Prefs::FileName,
                               std::filesystem::copy_options::overwrite_existing);
    world.ReloadPrefs();
}

// How many different (mesh, look) pairs a frame drew. A material copied per instance still draws the
// same thing, so what the material holds is compared, not its address.
inline std::size_t DistinctLooks(const std::vector<Engine::NullBackend::DrawCall>& calls) {
    std::set<std::tuple<const void*, int, const void*, const void*, float, float, float, float>> looks;
    for (const auto& c : calls) {
        const auto& m = *c.material;
        looks.emplace(c.mesh.get(), c.subMesh, m.shader.get(), m.mainTexture.get(), m.color.r, m.color.g,
                      m.color.b, m.color.a);
    }
    return looks.size();
}

}  // namespace Testing
