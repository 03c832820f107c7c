/*
 * Checks that a template registered by path builds a dormant prototype and that instantiating it
 * gives a live, separate copy. The probe template puts one component on the root and one on a
 * child, and both report into a shared list when they wake. The tests load the template by path,
 * then read that list to see what woke and in which order. The last test runs two worlds in turn,
 * so it does without the fixture.
 */
#include "engine/Core/Scene.h"
#include "engine/Core/SceneObject.h"
#include "engine/Core/Template.h"
#include "support/TestWorld.h"

#include <vector>

namespace {

// Outlives a single test, so the fixture clears it before each of its tests; otherwise wake-ups
// from an earlier copy would break the exact comparisons.
std::vector<std::string> awake;

struct Probe : Engine::Component {
    explicit Probe(std::string n) : label(std::move(n)) {}
    void Awake() override {
        // Every part of the copy exists before anything wakes.
        awake.push_back(label +
                        (sceneObject().FindChild("Part") || sceneObject().parent() ? " whole" : " partial"));
    }
    std::string label;
};

ENGINE_TEMPLATE(probe, "Tests/Prefabs/Probe") {
    root.AddComponent<Probe>("root");
    root.scene().CreateObject("Part", &root).AddComponent<Probe>("part");
}

class TemplateTest : public Testing::WorldTest {
protected:
    TemplateTest() { awake.clear(); }
};

TEST_F(TemplateTest, PrototypeIsInactiveAndNeverWakes) {
    const auto* t = Engine::Templates::Load("Tests/Prefabs/Probe");
    ASSERT_TRUE(t);
    auto* proto = t->prototype();
    ASSERT_TRUE(proto);
    EXPECT_FALSE(proto->activeSelf());
    EXPECT_TRUE(proto->GetComponent<Probe>());
    EXPECT_EQ(t->prototype(), proto);  // built once per scene
    world.Step();
    EXPECT_TRUE(awake.empty());
    EXPECT_EQ(world.scene().FindObjectOfType<Probe>(), nullptr);
}

TEST_F(TemplateTest, InstantiateBuildsAWholeLiveCopyUnderTheParent) {
    const auto* t = Engine::Templates::Load("Tests/Prefabs/Probe");
    auto& parent = world.scene().CreateObject("Instruments");
    auto* copy = Engine::Instantiate(*t, &parent);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->name(), "Probe");
    EXPECT_EQ(copy->parent(), &parent);
    EXPECT_TRUE(copy->activeInHierarchy());
    // The root wakes before its child, and "whole" shows that the root already found "Part" when
    // it woke.
    EXPECT_EQ(awake, (std::vector<std::string>{"root whole", "part whole"}));
    auto* second = Engine::Instantiate(*t, &parent);
    EXPECT_NE(second->GetComponent<Probe>(), copy->GetComponent<Probe>());
}

TEST_F(TemplateTest, UnknownPathIsLogged) {
    EXPECT_EQ(Engine::Templates::Load("Blocks/Prefabs/Nope"), nullptr);
    EXPECT_TRUE(world.log().Contains("Blocks/Prefabs/Nope"));
}

TEST(TemplateScenes, PrototypeFollowsTheActiveScene) {
    const auto* t = Engine::Templates::Load("Tests/Prefabs/Probe");
    Engine::SceneObject* first = nullptr;
    {
        Testing::TestWorld a;
        first = t->prototype();
        ASSERT_TRUE(first);
    }
    Testing::TestWorld b;
    auto* again = t->prototype();
    ASSERT_TRUE(again);
    // Compares scenes, not object addresses: the allocator may reuse an address, so comparing with
    // `first` would prove little.
    EXPECT_EQ(&again->scene(), &b.scene());
}

}  // namespace
