/*
 * Puts a real map service on top of files written by the fixture, so tests exercise loading and
 * state as well as the calls that follow. The constructor writes the block types, durability and
 * map, then creates the renderer in the scene, and only then initializes the service. After that,
 * service activity shows up in two places: the renderer's list of calls and the counter of state
 * updates. The editing helpers touch neither, so a test can shape the map first and then observe a
 * single action.
 */
#pragma once
// A level's map service over a renderer stand-in that writes down every call it gets, on a small map
// the test shapes by editing cells directly (no events): `width` x `height` cells, 10 layers of dirt
// with 3 health each, "chest" an item.
#include "Delvik/Systems/Data/Loaders/MapLoader.h"
#include "Delvik/Systems/Services/MapService.h"
#include "Delvik/Systems/Services/ServicesFixture.h"

#include <fmt/format.h>

#include <memory>
#include <string>
#include <vector>

namespace Testing {

// Turns calls into text, so a test can compare content and order with one list of strings. SetMap
// leaves no entry, and ReplaceBlock does so only on request.
class CallRecordingRenderer : public Delvik::Systems::Rendering::IMapRenderer {
public:
    std::vector<std::string> calls;
    // Off by default, so tests about damage need not list every rewritten cell. Turn it on where
    // the movement of records between cells matters.
    bool recordReplace = false;
    // Hold the latest range only, with -1 until one is set; the list of calls keeps the earlier
    // ones.
    int windowMin = -1, windowMax = -1;

    void SetMap(std::shared_ptr<const Delvik::Systems::Data::Models::MapState>) override {}
    void SetVisibleDepthRange(int minDepth, int maxDepth) override {
        windowMin = minDepth;
        windowMax = maxDepth;
        calls.push_back(fmt::format("window {}..{}", minDepth, maxDepth));
    }
    void ReplaceBlock(int depth, int x, int y, std::shared_ptr<const Delvik::Systems::Data::Models::BlockType>,
                      const Delvik::Systems::Data::Models::BlockState& state) override {
        if (recordReplace) calls.push_back(fmt::format("replace {},{},{} {}", depth, x, y, state.blockType));
    }
    void RemoveBlock(int depth, int x, int y) override { calls.push_back(fmt::format("remove {},{},{}", depth, x, y)); }
    // No collider leads to a cell here, so tests raise OnBlockClicked themselves.
    std::optional<Delvik::Systems::Data::Models::Cell> GetColliderPosition(const Engine::BoxCollider&) const override {
        return std::nullopt;
    }
    void PulseBlock(int depth, int x, int y, float maxScale, float duration) override {
        calls.push_back(fmt::format("pulse {},{},{} {} {}", depth, x, y, maxScale, duration));
    }
    void HighlightBlock(int depth, int x, int y, glm::vec4 c, float duration) override {
        calls.push_back(fmt::format("highlight {},{},{} ({},{},{},{}) {}", depth, x, y, c.r, c.g, c.b, c.a, duration));
    }
    // Writes one entry for the whole group, with the cells in the order given: "highlights 4,0,1
    // 4,1,1 (1,0,0,1) 1". Two groups with the same cells in another order do not compare equal.
    void HighlightBlocks(const std::vector<Delvik::Systems::Data::Models::Cell>& cells, glm::vec4 c,
                         float duration) override {
        std::string list;
        for (const auto& cell : cells) list += fmt::format(" {},{},{}", cell.depth, cell.x, cell.y);
        calls.push_back(fmt::format("highlights{} ({},{},{},{}) {}", list, c.r, c.g, c.b, c.a, duration));
    }
    // Only notes the fall. The records in the map are moved by the service and not from here.
    void FallBlock(int depth, int x, int y, int targetDepth) override {
        calls.push_back(fmt::format("fall {},{},{} to {}", depth, x, y, targetDepth));
    }
};

class LevelMapFixture : public ServicesFixture {
protected:
    // Depths run from 0 to 9, so this value doubles as the first depth outside the map.
    static constexpr int Layers = 10;

    explicit LevelMapFixture(int width = 3, int height = 2) {
        Write(Delvik::Systems::Data::Loaders::BlocksLoader::TypesFile, R"({"blockTypes": [
            {"id": "dirt", "durabilityMultiplier": 1, "goldReward": 1},
            {"id": "chest", "durabilityMultiplier": 1, "isItem": true}]})");
        // The single entry at depth 0 serves all the layers: with a multiplier of 1, a block on
        // layer 9 also has 3 health.
        Write(Delvik::Systems::Data::Loaders::BlocksLoader::DurabilityFile,
              R"({"blocksDurability": [{"depth": 0, "durability": 3}]})");
        std::string layers;
        for (int z = 0; z < Layers; ++z) layers += std::string(z ? "," : "") + R"({"mainBlockId": "dirt"})";
        // Doubled braces are literal braces to fmt; only the single pairs are filled in.
        Write(Delvik::Systems::Data::Loaders::MapLoader::MapFile,
              fmt::format(R"({{"width": {}, "height": {}, "layers": [{}]}})", width, height, layers));
        // The scene owns the component and this is a plain pointer to it, so it must not be used
        // once a test has destroyed the object.
        recorder = world.scene().CreateObject("Renderer").AddComponent<CallRecordingRenderer>();
        mapService = std::make_shared<Delvik::Systems::Services::MapService>(Engine::Handle<Delvik::Systems::Rendering::IMapRenderer>(recorder));
        mapService->Initialize();
        // Subscribed after Initialize, so updates raised while loading are not counted.
        mapService->OnStateUpdate.Subscribe([this] { ++updates; });
    }

    Delvik::Systems::Data::Models::MapState& map() { return *mapService->CurrentState(); }
    // Returns the service's own record, so writing through the reference changes the live map.
    Delvik::Systems::Data::Models::BlockState& cell(int depth, int x, int y) {
        return map().At({.depth = depth, .x = x, .y = y});
    }
    // Keeps the type and the maximum health, the same way a block killed by damage does.
    void Kill(int depth, int x, int y) {
        cell(depth, x, y).isAlive = false;
        cell(depth, x, y).health = 0.0f;
    }
    // The end is exclusive: KillLayers(0, 4) empties layers 0 to 3 and leaves 4 as the first
    // living one.
    void KillLayers(int from, int to) {
        for (int z = from; z < to; ++z)
            for (int x = 0; x < map().width; ++x)
                for (int y = 0; y < map().height; ++y) Kill(z, x, y);
    }
    // Replaces the whole record, so it also puts a living chest into a cell that was dead.
    void PutChest(int depth, int x, int y) {
        cell(depth, x, y) = {.blockType = "chest", .isAlive = true, .health = 1.0f, .maxHealth = 1.0f};
    }

    CallRecordingRenderer* recorder = nullptr;
    std::shared_ptr<Delvik::Systems::Services::MapService> mapService;
    int updates = 0;
};

}  // namespace Testing
