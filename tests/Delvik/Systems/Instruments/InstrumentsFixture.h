/*
 * Turns plain data members into a running level for one test. A test first edits instruments,
 * blockTypes, boosters or the map size, then calls StartLevel, which writes them as JSON files and
 * initialises real services that read them. From then on clicks and damage travel through the
 * interaction service, while the helpers below read or change the live map state, the player's
 * totals, the played sounds and the labels. Edits to the data members after StartLevel do not
 * reach the services. A test that runs a table of cases calls NextCase between them, and
 * StartLevel again for the next one.
 */
#pragma once
// A level for the instruments and the block interactors: the real map, interaction, instruments,
// player and boosters services over data the test shapes, a stand-in level that hands them out, a
// renderer stand-in that keeps one static box collider per living block of the top layers (so that
// dropped instruments really fall onto blocks and their probes find them), the game's managers with
// silent named sound effects, a floating label and a main camera.
#include "Delvik/Scene/Widgets.h"
#include "Delvik/Systems/Data/Loaders/MapLoader.h"
#include "Delvik/Systems/Interaction/ILevelManager.h"
#include "Delvik/Systems/Interaction/MapInteractionService.h"
#include "Delvik/Systems/Managers/AudioManager.h"
#include "Delvik/Systems/Managers/DialogManager.h"
#include "Delvik/Systems/Managers/VibrationManager.h"
#include "Delvik/Systems/Services/BoostersService.h"
#include "Delvik/Systems/Services/InstrumentsService.h"
#include "Delvik/Systems/Services/LevelServicesFixture.h"
#include "Delvik/Systems/Services/MapService.h"
#include "Delvik/Systems/Services/PlayerService.h"
#include "Delvik/UI/Common/Dialogs/Scripts/DialogController.h"
#include "Delvik/UI/Effects/FloatingLabel/Scripts/FloatingLabel.h"
#include "engine/Audio/Audio.h"
#include "engine/Audio/AudioSource.h"
#include "engine/Core/Random.h"
#include "engine/Core/Scene.h"
#include "engine/Core/SceneObject.h"
#include "engine/Core/Template.h"
#include "engine/Localization/Localization.h"
#include "engine/Physics/BoxCollider.h"
#include "engine/Physics/Physics.h"
#include "engine/Render/Camera.h"
#include "engine/Render/Screen.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Testing {

// Plain storage behind the level interface. The getters return references to the shared pointers,
// so the services have to be kept as fields here, and each pointer is null until StartLevel fills
// it.
class FakeLevel : public Delvik::Systems::Interaction::ILevelManager {
public:
    // Set last in StartLevel, once the services and managers exist. A test that passes ready as
    // false gets a complete level that still reports itself as not initialised.
    bool initialized = false;
    std::shared_ptr<Delvik::Systems::Services::MapService> mapService;
    std::shared_ptr<Delvik::Systems::Interaction::MapInteractionService> interactionService;
    std::shared_ptr<Delvik::Systems::Services::InstrumentsService> instrumentsService;
    std::shared_ptr<Delvik::Systems::Services::PlayerService> playerService;
    std::shared_ptr<Delvik::Systems::Services::BoostersService> boostersService;

    bool IsInitialized() const override { return initialized; }
    const std::shared_ptr<Delvik::Systems::Services::MapService>& MapService() const override {
        return mapService;
    }
    const std::shared_ptr<Delvik::Systems::Interaction::MapInteractionService>& InteractionService()
        const override {
        return interactionService;
    }
    const std::shared_ptr<Delvik::Systems::Services::InstrumentsService>& InstrumentsService()
        const override {
        return instrumentsService;
    }
    const std::shared_ptr<Delvik::Systems::Services::PlayerService>& PlayerService() const override {
        return playerService;
    }
    const std::shared_ptr<Delvik::Systems::Services::BoostersService>& BoostersService() const override {
        return boostersService;
    }
};

// Block colliders as the renderer keeps them: one unit box per living block of the top layers, gone
// with its block. A collider it did not make (a wall) has no cell.
class ColliderRenderer : public Delvik::Systems::Rendering::IMapRenderer {
public:
    using Cell = Delvik::Systems::Data::Models::Cell;
    // Ties a collider to its cell. The collider is held by a handle rather than a raw pointer
    // because its scene object may be destroyed while the entry is still listed.
    struct Entry {
        Engine::Handle<Engine::BoxCollider> collider;
        Cell cell;
    };
    std::vector<Entry> colliders;
    // Text record of block calls in the order they came, such as "highlight 0,1,1" with depth, x
    // and y. Tests search it, so the wording of these strings is part of what they rely on.
    std::vector<std::string> calls;

    // Places the box at the cell's world position: x stays x, depth goes down the negative y axis
    // and the map's y becomes world z. Cell {2, 0, 1} therefore sits at (0, -2, 1). Nothing checks
    // for an existing entry, so calling it twice for one cell leaves two boxes there until
    // RemoveBlock takes both away.
    Engine::BoxCollider& AddCollider(Cell cell) {
        auto& o = scene().CreateObject(fmt::format("Block {},{},{}", cell.depth, cell.x, cell.y));
        o.transform().SetPosition(
            {static_cast<float>(cell.x), static_cast<float>(-cell.depth), static_cast<float>(cell.y)});
        auto* collider = o.AddComponent<Engine::BoxCollider>(glm::vec3(0.0f), glm::vec3(1.0f));
        colliders.push_back({collider, cell});
        return *collider;
    }

    // The map itself is ignored: colliders come from AddCollider alone, so a test that revives
    // blocks has to add their boxes too.
    void SetMap(std::shared_ptr<const Delvik::Systems::Data::Models::MapState>) override {}
    void SetVisibleDepthRange(int, int) override {}
    void ReplaceBlock(int depth, int x, int y,
                      std::shared_ptr<const Delvik::Systems::Data::Models::BlockType> type,
                      const Delvik::Systems::Data::Models::BlockState&) override {
        // The type may be null, in which case the entry ends with a space and an empty id.
        calls.push_back(fmt::format("replace {},{},{} {}", depth, x, y, type ? type->id : ""));
    }
    void RemoveBlock(int depth, int x, int y) override {
        calls.push_back(fmt::format("remove {},{},{}", depth, x, y));
        // The predicate destroys the block's scene object as it picks the entry for erasure, so
        // the box and its entry go together. A cell without a collider, such as one below the
        // layers given boxes, just matches nothing.
        std::erase_if(colliders, [&](const Entry& e) {
            if (e.cell != Cell{depth, x, y}) return false;
            if (e.collider) Engine::Destroy(e.collider->sceneObject());
            return true;
        });
    }
    // Compares addresses, so it answers for the very collider a physics query returned and not for
    // another one at the same place.
    std::optional<Cell> GetColliderPosition(const Engine::BoxCollider& collider) const override {
        for (const auto& e : colliders) {
            if (e.collider.Get() == &collider) return e.cell;
        }
        return std::nullopt;
    }
    void PulseBlock(int, int, int, float, float) override {}
    void HighlightBlock(int depth, int x, int y, glm::vec4, float) override {
        calls.push_back(fmt::format("highlight {},{},{}", depth, x, y));
    }
    void HighlightBlocks(const std::vector<Cell>&, glm::vec4, float) override {
        calls.push_back("highlights");
    }
    void FallBlock(int, int, int, int) override {}
};

// One instrument as a test describes it, before WriteData turns it into JSON. Each number here is
// the level 0 value; level 1 is derived from it by adding 1.
struct InstrumentData {
    std::string id;
    std::string prefab;
    float value = 0.0f;  // level 0; 0 leaves the instrument locked
    // Perk id to its level 0 value. A stickman_count of 3 thus becomes 4 after one UpgradePerk.
    std::map<std::string, float> perks;
    std::vector<std::string> textures{};  // customTexture of levels 0 and 1, "" for none
};

// Base of the instrument tests. The services come from StartLevel and not from the constructor,
// which leaves the test time to shape the data first.
class InstrumentsFixture : public LevelServicesFixture {
protected:
    using SfxKey = Delvik::Systems::Managers::SfxKey;
    using Cell = Delvik::Systems::Data::Models::Cell;

    // Durability written for depth 0, the sole entry in the durability file. With a multiplier of
    // 1 each block starts at 4 health, so a hit of 1 leaves 3 and a blow of 100 destroys it at
    // once.
    static constexpr float BlockHealth = 4.0f;

    // Every instrument locked and every perk 0 unless the test says otherwise.
    std::vector<InstrumentData> instruments{
        {"pickaxe",
         "Pickaxe",
         1.0f,
         {{"pickaxe_crit_chance", 0},
          {"pickaxe_crit_damage", 0},
          {"pickaxe_double_click_chance", 0},
          {"pickaxe_gold_chance", 0},
          {"pickaxe_gold_extra", 0}},
         {}},
        {"shovel",
         "Shovel",
         0.0f,
         {{"shovel_spawn_speed", 5},
          {"shovel_extra_spawn", 0},
          {"shovel_double_damage", 0},
          {"shovel_nearby_spawn", 0},
          {"shovel_rebound_chance", 0}},
         {}},
        {"anvil",
         "Anvil",
         0.0f,
         {{"anvil_spawn_speed", 5}, {"anvil_extra_spawn", 0}, {"anvil_upgrade_nearby_block", 0}},
         {}},
        {"tnt", "TNT", 0.0f, {{"tnt_spawn_speed", 5}, {"tnt_wide_chance", 0}, {"tnt_destroy_chance", 0}}, {}},
        {"stickman",
         "Stickman",
         0.0f,
         {{"stickman_count", 1},
          {"stickman_speed", 1},
          {"stickman_attack_speed", 1},
          {"stickman_diamond_chance", 0},
          {"stickman_diamond_extra", 0}},
         {}},
    };
    // The map is filled with dirt; the other types come in through SetType. They share a
    // durability multiplier of 1, so changing a cell's type does not put its health out of step
    // with its type.
    std::string blockTypes = R"([
        {"id": "dirt", "nameTerm": "key_block_dirt", "textureName": "dirt", "durabilityMultiplier": 1, "goldReward": 3},
        {"id": "ruby", "nameTerm": "key_block_ruby", "textureName": "ruby", "durabilityMultiplier": 1, "goldReward": 2, "diamondReward": 1},
        {"id": "ore", "durabilityMultiplier": 1, "diamondReward": 2},
        {"id": "clink", "customSfx": "clink", "durabilityMultiplier": 1},
        {"id": "chest", "textureName": "chest", "durabilityMultiplier": 1, "isItem": true}])";
    // Every booster doubles its value, which keeps expected results easy to work out: a click of 1
    // with click_power deals 2. None is active until Activate is called.
    std::string boosters = R"([
        {"id": "gold", "icon": "gold", "label": "key_booster_gold", "instrumentId": "pickaxe", "multiplier": 2},
        {"id": "click_power", "icon": "click_power", "label": "key_booster_click_power", "instrumentId": "pickaxe", "multiplier": 2},
        {"id": "shovel_spawn_speed", "label": "l", "instrumentId": "shovel", "multiplier": 2},
        {"id": "anvil_spawn_speed", "label": "l", "instrumentId": "anvil", "multiplier": 2},
        {"id": "tnt_spawn_speed", "label": "l", "instrumentId": "tnt", "multiplier": 2}])";
    // Read by WriteData and by the collider loops, so a test changes them before StartLevel. The
    // defaults give 3 * 3 * 6 = 54 blocks.
    int width = 3, height = 3, layers = 6;

    InstrumentsFixture() {
        // A fixed seed makes rolls and random placement repeat from run to run.
        Engine::Random::Seed(7);
        Engine::Screen::SetSize(540, 960);
        Engine::Audio::UseNull();
        Engine::Localization::SetLanguage("English");
    }
    // Audio backend and gravity are shared by the whole process, so both are put back for the next
    // test, whatever this one changed.
    ~InstrumentsFixture() override {
        Engine::Audio::UseNull();
        Engine::Physics::SetGravity({0.0f, -9.81f, 0.0f});
    }

    // Writes the data, builds the services and the scene; the level reports itself initialised with
    // `ready`. Colliders stand for the living blocks of the top `colliderLayers` layers.
    void StartLevel(bool ready = true, int colliderLayers = 3) {
        // Has to come first: the services read these files when they are initialised further down.
        WriteData();
        // The services' own stand-in draws nothing here: the instruments must find this one.
        if (ServicesFixture::renderer) ServicesFixture::renderer->sceneObject().SetActive(false);
        // The base class has a renderer of its own under the same name. With its object inactive
        // and the pointer cleared, lookups and tests are left with the ColliderRenderer made
        // below.
        ServicesFixture::renderer = nullptr;
        auto& levelObject = world.scene().CreateObject("Level");
        level = levelObject.AddComponent<FakeLevel>();
        renderer = world.scene().CreateObject("Renderer").AddComponent<ColliderRenderer>();
        // The map service and the interaction service get the same renderer, so a click raised on
        // it and a block removed through it concern one set of colliders.
        Engine::Handle<Delvik::Systems::Rendering::IMapRenderer> rendererHandle(renderer);
        level->mapService = std::make_shared<Delvik::Systems::Services::MapService>(rendererHandle);
        // Needs the map service made just before it; the handler works on that same instance and
        // therefore on the same map state.
        level->interactionService = std::make_shared<Delvik::Systems::Interaction::MapInteractionService>(
            level->mapService, rendererHandle);
        level->instrumentsService = std::make_shared<Delvik::Systems::Services::InstrumentsService>();
        level->playerService = std::make_shared<Delvik::Systems::Services::PlayerService>();
        level->boostersService = std::make_shared<Delvik::Systems::Services::BoostersService>();
        level->mapService->Initialize();
        level->instrumentsService->Initialize();
        level->playerService->Initialize();
        level->boostersService->Initialize();
        // Stops at the smaller of colliderLayers and layers. By default that is 3 layers of 9
        // boxes, 27 in all; the blocks further down are alive but have nothing to stand on or hit.
        for (int z = 0; z < colliderLayers && z < layers; ++z)
            for (int x = 0; x < width; ++x)
                for (int y = 0; y < height; ++y) renderer->AddCollider({z, x, y});
        BuildManagers();
        level->initialized = ready;
    }

    // Builds the JSON by joining strings. Ids, prefabs and texture names go in unescaped, so they
    // must not hold quotes or backslashes.
    void WriteData() {
        Write(Delvik::Systems::Data::Loaders::BlocksLoader::TypesFile,
              "{\"blockTypes\": " + blockTypes + "}");
        Write(Delvik::Systems::Data::Loaders::BlocksLoader::DurabilityFile,
              fmt::format(R"({{"blocksDurability": [{{"depth": 0, "durability": {}}}]}})", BlockHealth));
        std::string layerList;
        // One dirt entry per layer, with a comma before each but the first, so that the list has
        // no trailing comma.
        for (int z = 0; z < layers; ++z)
            layerList += std::string(z ? "," : "") + R"({"mainBlockId": "dirt"})";
        Write(Delvik::Systems::Data::Loaders::MapLoader::MapFile,
              fmt::format(R"({{"width": {}, "height": {}, "layers": [{}]}})", width, height, layerList));
        std::string list;
        for (const auto& i : instruments) {
            std::string perks;
            for (const auto& [id, value] : i.perks) {
                // Two levels per perk: the given value, then that value plus 1 at a cost of 1. A
                // perk of 0.5 is written as 0.5 and 1.5, so upgrading a chance of 0 makes it
                // certain.
                perks += fmt::format(
                    R"({}{{"id": "{}", "levels": [{{"upgradedValue": {}}}, {{"upgradedValue": {}, "upgradeCost": 1}}]}})",
                    perks.empty() ? "" : ",", id, value, value + 1.0f);
            }
            // A textures list shorter than two is allowed: levels without an entry are written
            // with an empty customTexture.
            auto texture = [&](std::size_t level) {
                return level < i.textures.size() ? i.textures[level] : std::string();
            };
            // An instrument with value 0 is written as 0 and then 1, which is why a single Upgrade
            // is enough to unlock it. The doubled braces are literal braces to fmt.
            list += fmt::format(
                R"({}{{"id": "{}", "prefab": "{}", "levels": [{{"upgradedValue": {}, "customTexture": "{}"}}, {{"upgradedValue": {}, "upgradeCost": 1, "customTexture": "{}"}}], "perks": [{}]}})",
                list.empty() ? "" : ",", i.id, i.prefab, i.value, texture(0), i.value + 1.0f, texture(1),
                perks);
        }
        Write(Delvik::Systems::Data::Loaders::InstrumentsLoader::InstrumentsFile,
              "{\"instruments\": [" + list + "]}");
        Write(Delvik::Systems::Data::Loaders::BoostersLoader::BoostersFile,
              "{\"boosters\": " + boosters + "}");
    }

    void BuildManagers() {
        auto& managers = world.scene().CreateObject("Managers");
        // Kept inactive while components are added and their fields filled, and activated at the
        // end, so the managers do not come to life before their clips, audio source and dialog
        // parent are set.
        managers.SetActive(false);
        audio = managers.AddComponent<Delvik::Systems::Managers::AudioManager>();
        // Walks the enum by number from 0 to UiDialogShow, giving each key a silent clip named
        // after it. This needs the keys to be contiguous, and a key added after UiDialogShow would
        // be left without a clip.
        for (int k = 0; k <= static_cast<int>(SfxKey::UiDialogShow); ++k) {
            const auto key = static_cast<SfxKey>(k);
            audio->sfxClips.push_back({key, {Engine::AudioClip::CreateSilent(SfxName(key), 0.1f)}});
        }
        audio->sfxAudioSource =
            world.scene().CreateObject("Sfx", &managers).AddComponent<Engine::AudioSource>();
        managers.AddComponent<Delvik::Systems::Managers::VibrationManager>();
        auto& canvas = Delvik::Scene::BuildCanvas(world.scene(), "Canvas");
        auto* dialogs = managers.AddComponent<Delvik::Systems::Managers::DialogManager>();
        dialogs->dialogPrefab = Engine::Templates::Load(Delvik::Scene::DialogTemplate);
        dialogs->dialogsParent = &canvas.sceneObject();
        floatingLabel = &Delvik::Scene::BuildFloatingLabel(canvas.sceneObject());
        managers.SetActive(true);
        auto& camera = world.scene().CreateObject("Camera");
        // Above the middle of the default map: its cells run from 0 to 2 in x and z, so the centre
        // is at 1, 1.
        camera.transform().SetPosition({1.0f, 10.0f, 1.0f});
        camera.AddComponent<Engine::Camera>();
    }

    // Between the cases of a table: an empty scene, and the loaders read the data anew.
    void NextCase() {
        world.scene().Clear();
        Delvik::Systems::Data::Loaders::BlocksLoader::ResetCaches();
        Delvik::Systems::Data::Loaders::InstrumentsLoader::ResetCaches();
        Delvik::Systems::Data::Loaders::BoostersLoader::ResetCaches();
    }

    // Adds a component to a scene object of its own.
    template <typename T>
    T& Add(const std::string& name) {
        return *world.scene().CreateObject(name).AddComponent<T>();
    }

    // Gives the block state in the live map, not a copy, so writing through it changes what the
    // services see. It raises no event and leaves the colliders alone.
    Delvik::Systems::Data::Models::BlockState& cell(int depth, int x, int y) {
        return level->mapService->CurrentState()->At({.depth = depth, .x = x, .y = y});
    }
    // Removes a block without going through the interaction service, so it counts as neither a hit
    // nor a destruction for the instruments listening there. State and collider change together;
    // otherwise a dead block would still hold things up.
    void Kill(int depth, int x, int y) {
        cell(depth, x, y).isAlive = false;
        cell(depth, x, y).health = 0.0f;
        renderer->RemoveBlock(depth, x, y);
    }
    void KillLayer(int depth) {
        for (int x = 0; x < width; ++x)
            for (int y = 0; y < height; ++y) Kill(depth, x, y);
    }
    // Changes the type id alone; health and the living flag stay as they were.
    void SetType(int depth, int x, int y, const std::string& type) { cell(depth, x, y).blockType = type; }
    int AliveCount() const {
        int n = 0;
        for (const auto& s : level->mapService->CurrentState()->blockStates) n += s.isAlive ? 1 : 0;
        return n;
    }

    // Goes by id through the boosters the service offers. An unknown id activates nothing and
    // reports nothing, so a misspelt one shows up merely as a missing effect. The default lasts a
    // minute, longer than these short runs.
    void Activate(const std::string& boosterId, std::int64_t ms = 60'000) {
        for (const auto& b : level->boostersService->GetBoosters()) {
            if (b.id == boosterId) level->boostersService->ActivateBooster(b, ms);
        }
    }
    // The id must exist, since the result of the lookup is dereferenced directly. From a value of
    // 0 this is the purchase; from 1 it raises the instrument to 2.
    void Upgrade(const std::string& instrumentId) {
        level->instrumentsService->UpgradeInstrument(
            *level->instrumentsService->FindInstrument(instrumentId));
    }

    // The instrument must exist, while an unknown perk id is passed over silently.
    void UpgradePerk(const std::string& instrumentId, const std::string& perkId) {
        const auto instrument = level->instrumentsService->FindInstrument(instrumentId);
        for (const auto& perk : instrument->perks) {
            if (perk.id == perkId) level->instrumentsService->UpgradePerk(*instrument, perk);
        }
    }
    // Gives the entry for editing before StartLevel. The id must be in the list, as the search
    // result is dereferenced without a check.
    InstrumentData& Data(const std::string& id) {
        return *std::find_if(instruments.begin(), instruments.end(),
                             [&](const auto& i) { return i.id == id; });
    }

    // Names a clip by the number of its key, so a test can tell from a played clip's name which
    // effect was asked for.
    static std::string SfxName(SfxKey key) { return "sfx" + std::to_string(static_cast<int>(key)); }
    // Pairs of clip name and volume in playing order, plain enough to compare with std::make_pair.
    // Works on the null audio backend that the constructor installs.
    static std::vector<std::pair<std::string, float>> Played() {
        std::vector<std::pair<std::string, float>> out;
        for (const auto& p : Engine::Audio::nullBackend()->played()) out.emplace_back(p.clip, p.volume);
        return out;
    }
    static void ClearPlayed() { Engine::Audio::nullBackend()->ClearPlayed(); }
    std::vector<Delvik::UI::Common::Dialogs::Scripts::DialogController*> Dialogs() {
        std::vector<Delvik::UI::Common::Dialogs::Scripts::DialogController*> live;
        for (auto* d :
             world.scene().FindObjectsOfType<Delvik::UI::Common::Dialogs::Scripts::DialogController>(true)) {
            // Destroyed objects can still be found until the engine removes them, so those waiting
            // for it are left out.
            if (!d->sceneObject().IsDestroyPending()) live.push_back(d);
        }
        return live;
    }
    // Counts the label's children that are not about to be destroyed. Tests compare two counts, so
    // children present from the start do not disturb the result.
    std::size_t LabelCount() {
        std::size_t n = 0;
        for (std::size_t i = 0; i < floatingLabel->sceneObject().childCount(); ++i) {
            if (!floatingLabel->sceneObject().child(i).IsDestroyPending()) ++n;
        }
        return n;
    }
    std::string LogText() {
        std::string text;
        for (const auto& line : world.log().Lines()) text += line.text + "\n";
        return text;
    }
    int Gold() const { return level->playerService->PlayerState().gold; }
    int Diamonds() const { return level->playerService->PlayerState().diamonds; }

    FakeLevel* level = nullptr;
    // Hides the base class's pointer of the same name; inside the fixture and its tests a bare
    // renderer means this one.
    ColliderRenderer* renderer = nullptr;
    Delvik::Systems::Managers::AudioManager* audio = nullptr;
    Delvik::UI::Effects::FloatingLabel::Scripts::FloatingLabel* floatingLabel = nullptr;
};

}  // namespace Testing
