/*
 * Exercises the shared life cycle of instruments through a probe subclass that records the hooks
 * and block contacts it receives. An instrument binds once the level is ready, sets itself up from
 * the service's state, then keeps a pool of instances that are spawned, hidden and reused. Shown
 * instances that were spawned with checking on poll for blocks beneath them, and a state update
 * sets the instrument up again. Most tests go through StartProbe, which leaves the probe bound;
 * what an instrument reads from the data has to be changed before that. The last test covers the
 * event stub by itself.
 */
#include "Delvik/Systems/Instruments/AnimationEventStub.h"
#include "Delvik/Systems/Instruments/BaseInstrument.h"
#include "Delvik/Systems/Instruments/InstrumentsFixture.h"
#include "engine/Physics/Rigidbody.h"
#include "engine/Render/Material.h"
#include "engine/Render/MeshRenderer.h"
#include "engine/Render/Texture.h"

#include <filesystem>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Testing {
namespace {

using Delvik::Systems::Instruments::AnimationEventStub;
using Delvik::Systems::Instruments::BaseInstrument;
using Cell = Delvik::Systems::Data::Models::Cell;

// Records what the base class hands its subclass; placing and hiding are opened up for the test.
class ProbeInstrument : public BaseInstrument {
public:
    // InstrumentId returns a view into this string, so replacing it later would leave earlier
    // views dangling. It is set after the component is added but before the first step, which is
    // early enough for binding.
    std::string id = "shovel";
    std::vector<std::string> calls;
    std::vector<Cell> contacts;

    std::string_view InstrumentId() const override { return id; }
    InstanceHandle Spawn(glm::vec3 p, bool check) { return SpawnInstrumentAt(p.x, p.y, p.z, check); }
    void Hide(Engine::SceneObject* go) { HideInstrument(go); }
    float Value() const { return GetCurrentInstrumentValue(); }
    float Perk(std::string_view perk) const { return GetCurrentPerkValue(perk); }

protected:
    void OnNewInstrumentInstance(Engine::SceneObject&) override { calls.push_back("new"); }
    // The text records whether a state was already present, so a test can check the order of the
    // hooks and what they could see with one comparison.
    void OnInstrumentUpdated() override { calls.push_back(InstrumentState() ? "updated" : "updated unset"); }
    void OnInstrumentInitialized() override {
        calls.push_back(InstrumentState() ? "initialized" : "initialized unset");
        perkAtInitialization = GetCurrentPerkValue("shovel_spawn_speed");
    }
    void OnInstrumentDestroyed() override { calls.push_back("destroyed"); }
    void OnCollideBlock(int depth, int x, int y, Engine::SceneObject&) override {
        contacts.push_back({depth, x, y});
    }

public:
    // Starts at -1 because 0 is a real answer, the one given for an unknown perk; -1 means that
    // the initialization hook never ran.
    float perkAtInitialization = -1.0f;
};

class BaseInstrumentTest : public InstrumentsFixture {
protected:
    ProbeInstrument& StartProbe(const std::string& id = "shovel") {
        // The level comes first because a probe that finds no level logs an error and stays idle.
        // The two steps afterwards let it bind before the caller uses it.
        StartLevel();
        auto& probe = Add<ProbeInstrument>("Probe");
        probe.id = id;
        world.Step(2);
        return probe;
    }
    // Far above the map, out of reach of every block, held where it is.
    static constexpr glm::vec3 Aside{20.0f, 50.0f, 20.0f};
    // A kinematic body ignores gravity, so the instance stays in reach of the same collider while
    // polling passes are counted.
    static void Hold(Engine::SceneObject& go) { go.GetComponent<Engine::Rigidbody>()->SetKinematic(true); }
};

TEST_F(BaseInstrumentTest, BindsAfterTheLevelIsReadyAndSetsUpInOrder) {
    StartLevel(false);
    auto& probe = Add<ProbeInstrument>("Probe");
    world.Step(5);
    EXPECT_TRUE(probe.calls.empty());
    // Five steps without any hook show that the probe waits rather than gives up. Once the flag is
    // set, a single step brings both hooks, initialization before the first update and still
    // without a state.
    level->initialized = true;
    world.Step();
    EXPECT_EQ(probe.calls, (std::vector<std::string>{"initialized unset", "updated"}));
    // The perk lookup goes through the service, so it answers before the first setup.
    EXPECT_EQ(probe.perkAtInitialization, 5.0f);
}

TEST_F(BaseInstrumentTest, StartUpFailuresAreLoggedAndLeaveTheInstrumentIdle) {
    struct Case {
        const char* name;
        bool withLevel, withRenderer;
        std::string id;
        const char* message;
    };
    for (const auto& c : std::vector<Case>{
             {"no level", false, true, "shovel", "no LevelManager found on scene"},
             {"no renderer", true, false, "shovel", "no MapRenderer found on scene"},
             {"unknown instrument", true, true, "drill", "instrument drill not found"},
         }) {
        SCOPED_TRACE(c.name);
        StartLevel();
        // Switching the object off is enough to make the lookup fail, so the rest of the level can
        // be built as usual.
        if (!c.withLevel) level->sceneObject().SetActive(false);
        if (!c.withRenderer) renderer->sceneObject().SetActive(false);
        // Drops what the level start logged, so a match below must come from the probe.
        world.log().Clear();
        auto& probe = Add<ProbeInstrument>("Probe");
        probe.id = c.id;
        world.Step(2);
        EXPECT_TRUE(probe.calls.empty());
        EXPECT_TRUE(world.log().Contains(c.message)) << LogText();
        // The next case starts from an empty scene.
        NextCase();
    }
}

TEST_F(BaseInstrumentTest, SpawnReusesTheFirstHiddenInstanceAndGrowsOnlyWhenAllAreShown) {
    auto& probe = StartProbe();
    auto a = probe.Spawn(Aside, false);
    auto b = probe.Spawn(Aside + glm::vec3(2, 0, 0), false);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(probe.InstrumentObjects().size(), 2u);
    probe.Hide(a.Get());
    // `b` is still shown, so the one hidden instance is handed out again and the pool stays at
    // two.
    EXPECT_EQ(probe.Spawn(Aside, false), a);
    EXPECT_EQ(probe.InstrumentObjects().size(), 2u);
    auto c = probe.Spawn(Aside, false);
    EXPECT_EQ(probe.InstrumentObjects().size(), 3u);
    // The list is in order of showing, not of creation: hiding took `a` out and reuse put it at
    // the end, after `b`.
    EXPECT_EQ(probe.ActiveInstruments(), (std::vector<BaseInstrument::InstanceHandle>{b, a, c}));
    // The hook runs when an instance is created, so four spawns give three calls.
    EXPECT_EQ(std::count(probe.calls.begin(), probe.calls.end(), "new"), 3);
}

// Every instance, old or new, wears the texture of the instrument's current level; a level whose
// texture is missing leaves the look as it was.
TEST_F(BaseInstrumentTest, InstancesWearTheTextureOfTheCurrentLevel) {
    // Names of this test only: the engine keeps loaded textures for the whole process.
    const std::vector<std::string> names = {"probe_level_texture_a", "probe_level_texture_b"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto file = root() / "Resources" /
                          Delvik::Systems::Data::Loaders::InstrumentsLoader::TexturesPath /
                          (names[i] + ".png");
        std::filesystem::create_directories(file.parent_path());
        // 4 x 4 pixels of four bytes. The loop below changes every fourth byte, the red one, to 40
        // for the first file and 80 for the second, so red alone identifies the texture.
        std::vector<std::uint8_t> pixels(4 * 4 * 4, 255);
        for (std::size_t p = 0; p < pixels.size(); p += 4)
            pixels[p] = static_cast<std::uint8_t>(40 * (i + 1));
        ASSERT_TRUE(Engine::WritePng(file, 4, 4, pixels.data()));
    }
    // Returns -1 for a material without a texture, which cannot be confused with a colour value.
    auto red = [](Engine::SceneObject& go) {
        const auto& texture = go.GetComponent<Engine::MeshRenderer>()->material()->mainTexture;
        return texture ? static_cast<int>(texture->GetPixel(0, 0).r) : -1;
    };
    Data("shovel").textures = names;
    auto& probe = StartProbe();
    auto a = probe.Spawn(Aside, false);
    EXPECT_EQ(red(*a), 40);
    Upgrade("shovel");
    // The instance spawned before the upgrade must change as well, not just those spawned after
    // it.
    EXPECT_EQ(red(*a), 80);
    auto b = probe.Spawn(Aside + glm::vec3(2, 0, 0), false);
    EXPECT_EQ(red(*b), 80);
    NextCase();

    // With the second texture missing, the upgrade keeps 40, the red of the first level, instead
    // of clearing the texture.
    Data("shovel").textures = {names[0], "no_such_texture"};
    auto& second = StartProbe();
    auto c = second.Spawn(Aside, false);
    Upgrade("shovel");
    EXPECT_EQ(red(*c), 40);
}

TEST_F(BaseInstrumentTest, AReusedInstanceStartsAtRest) {
    auto& probe = StartProbe();
    auto a = probe.Spawn(Aside, false);
    world.Step(30);
    auto* body = a->GetComponent<Engine::Rigidbody>();
    // Makes sure that the body really was falling; without speed to lose, the final check would
    // prove nothing.
    ASSERT_LT(body->velocity().y, -1.0f);
    probe.Hide(a.Get());
    ASSERT_EQ(probe.Spawn(Aside, false), a);
    EXPECT_EQ(body->velocity(), glm::vec3(0.0f));
}

TEST_F(BaseInstrumentTest, ReportsTheFirstBlockColliderUnderTheProbeEvery100MsOfGameTime) {
    auto& probe = StartProbe();
    // Resting on the block at 0,0,0: its probe reaches that block, the first pass runs in the spawn.
    auto a = probe.Spawn({0.0f, 0.5f + 0.5f, 0.0f}, true);
    Hold(*a);
    ASSERT_EQ(probe.contacts.size(), 1u);
    EXPECT_EQ(probe.contacts[0], (Cell{0, 0, 0}));
    // Six steps make 0.1 s, so a step is a sixtieth of a second. The second contact joins the one
    // made inside the spawn.
    world.Step(6);  // 0.1 s
    EXPECT_EQ(probe.contacts.size(), 2u);
    // Paused: the wait holds.
    Engine::Time::SetTimeScale(0.0f);
    world.Step(30);
    EXPECT_EQ(probe.contacts.size(), 2u);
    // The scale is set through a static call and outlives the pause; left at zero, the wait below
    // would not end.
    Engine::Time::SetTimeScale(1.0f);
    world.Step(6);
    EXPECT_EQ(probe.contacts.size(), 3u);
    // Hidden: the polling stops at once.
    probe.Hide(a.Get());
    // Checked before any step, so hiding itself must end the polling rather than the next pass
    // noticing it.
    EXPECT_FALSE(probe.IsPolling(*a));
    world.Step(30);
    EXPECT_EQ(probe.contacts.size(), 3u);
    probe.Hide(a.Get());  // not shown: nothing happens
}

TEST_F(BaseInstrumentTest, ForeignCollidersAreSkippedAndOnlyFiveAreExamined) {
    auto& probe = StartProbe();
    // Clearing the top layer makes room at height 0, so the block under the instance is the one in
    // layer 1.
    KillLayer(0);
    world.Step();
    // Five walls nearer the probe than the block below fill the five places the query returns.
    const glm::vec3 at{1.0f, 0.0f, 1.0f};
    std::vector<Engine::SceneObject*> walls;
    for (int i = 0; i < 5; ++i) {
        auto& wall = world.scene().CreateObject("Wall");
        // World y is height and cell y runs along world z. The walls sit 0.75 below the spawn
        // point, above the centre of block 1,1,1.
        wall.transform().SetPosition(at + glm::vec3(0.0f, -0.75f, 0.0f));
        wall.AddComponent<Engine::BoxCollider>(glm::vec3(0.0f), glm::vec3(0.2f + 0.01f * i));
        walls.push_back(&wall);
    }
    auto a = probe.Spawn(at, true);
    Hold(*a);
    // The limit applies before foreign colliders are sorted out: five walls use up the places, and
    // the block is not reported although it is in reach.
    EXPECT_TRUE(probe.contacts.empty());
    // One wall fewer: the block below is the fifth, and the polling went on meanwhile.
    Engine::Destroy(*walls.back());
    // One step more than the polling interval, so at least one pass runs without the fifth wall.
    world.Step(7);
    ASSERT_FALSE(probe.contacts.empty());
    EXPECT_EQ(probe.contacts.back(), (Cell{1, 1, 1}));
}

TEST_F(BaseInstrumentTest, AnyUpgradeSetsUpEveryInstrumentAgain) {
    auto& shovel = StartProbe();
    auto& pickaxe = Add<ProbeInstrument>("Pickaxe");
    pickaxe.id = "pickaxe";
    world.Step(2);
    shovel.calls.clear();
    pickaxe.calls.clear();
    Upgrade("pickaxe");
    // The shovel did not change, yet it is set up again: the update does not tell instruments
    // apart.
    EXPECT_EQ(shovel.calls, std::vector<std::string>{"updated"});
    EXPECT_EQ(pickaxe.calls, std::vector<std::string>{"updated"});
    EXPECT_EQ(pickaxe.Value(), 2.0f);
    // Having a state is not the same as being bought. The shovel has one, and upgrading the
    // pickaxe leaves it unavailable.
    EXPECT_TRUE(shovel.InstrumentState() && !shovel.InstrumentState()->isAvailable);
}

TEST_F(BaseInstrumentTest, PerkMissingFromTheDataCountsAsZeroWithOneLogLine) {
    auto& probe = StartProbe();
    world.log().Clear();
    EXPECT_EQ(probe.Perk("shovel_teleport"), 0.0f);
    // Asked twice so that the count below can show that the message is not repeated on each
    // lookup.
    EXPECT_EQ(probe.Perk("shovel_teleport"), 0.0f);
    EXPECT_EQ(world.log().CountContaining("shovel_teleport"), 1) << LogText();
}

TEST_F(BaseInstrumentTest, TeardownDestroysEveryInstanceAndLeavesTheEvent) {
    auto& probe = StartProbe();
    auto a = probe.Spawn(Aside, true);
    probe.Spawn(Aside + glm::vec3(3, 0, 0), false);
    // Taken while the probe is still subscribed. After the destroy, `probe` must not be touched,
    // so the checks use the instance handle and the service, which outlives it.
    const auto handlers = level->instrumentsService->OnStateUpdate.HandlerCount();
    Engine::Destroy(probe);
    world.Step();
    EXPECT_FALSE(a);
    EXPECT_EQ(level->instrumentsService->OnStateUpdate.HandlerCount(), handlers - 1);
}

TEST(AnimationEventStubTest, DispatchesToEachSubscriberInOrderAndIgnoresUnknownNames) {
    TestWorld world;
    auto& o = world.scene().CreateObject("Swing");
    auto* stub = o.AddComponent<AnimationEventStub>();
    std::vector<std::string> heard;
    auto record = [&](Engine::SceneObject& go) { heard.push_back(go.name()); };
    stub->SubscribeEvents("Hide", record);
    // The same handler is subscribed twice and is heard twice, so subscriptions are not merged.
    stub->SubscribeEvents("Hide", record);
    stub->DispatchEvent("TakeDamage");
    EXPECT_TRUE(heard.empty());
    // This is the route an animation takes: the event names the dispatch function and carries the
    // name to dispatch as its text.
    stub->OnAnimationEvent({0.0f, AnimationEventStub::DispatchFunction, "Hide"});
    EXPECT_EQ(heard, (std::vector<std::string>{"Swing", "Swing"}));
}

}  // namespace
}  // namespace Testing
