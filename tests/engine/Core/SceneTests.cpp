/*
 * Checks scene objects, their components and the handles that refer to them. Objects are made in
 * the fixture's scene, then deactivated, moved or destroyed, and the lookups must follow.
 * Destruction is in two stages: `Destroy` marks an object or component, and it goes away at the
 * next frame step or `FlushDestroyed`. Tests that expect an empty handle or a changed lookup
 * therefore run one of these first.
 */
#include "engine/Core/Scene.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

using namespace Engine;

namespace {

struct Marker : Component {};
struct Other : Component {};

class SceneTest : public Testing::WorldTest {};

TEST_F(SceneTest, FindSkipsInactiveObjects) {
    auto& a = world.scene().CreateObject("target");
    auto& parent = world.scene().CreateObject("parent");
    auto& nested = world.scene().CreateObject("nested", &parent);
    EXPECT_EQ(world.scene().Find("nested"), &nested);
    // `nested` itself stays switched on; it drops out of the search because its parent is
    // inactive.
    parent.SetActive(false);
    EXPECT_EQ(world.scene().Find("nested"), nullptr);
    a.SetActive(false);
    EXPECT_EQ(world.scene().Find("target"), nullptr);
}

TEST_F(SceneTest, ComponentSearches) {
    auto& root = world.scene().CreateObject("root");
    auto& child = world.scene().CreateObject("child", &root);
    auto* marker = child.AddComponent<Marker>();
    EXPECT_EQ(root.GetComponent<Marker>(), nullptr);
    EXPECT_EQ(root.GetComponentInChildren<Marker>(), marker);
    // The search upwards begins with the object itself, which is where the marker sits.
    EXPECT_EQ(child.GetComponentInParent<Marker>(), marker);
    EXPECT_EQ(world.scene().FindObjectOfType<Marker>(), marker);
    child.SetActive(false);
    EXPECT_EQ(root.GetComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(root.GetComponentInChildren<Marker>(true), marker);
    EXPECT_EQ(world.scene().FindObjectOfType<Marker>(), nullptr);
    // Inactive objects are included here, so the null can only mean that no such component exists.
    EXPECT_EQ(world.scene().FindObjectOfType<Other>(true), nullptr);
}

// Lookups are remembered per type: each change of the component list must show in the next lookup.
struct Interface {
    // A virtual function makes the type polymorphic, which a `dynamic_cast` from it needs.
    virtual ~Interface() = default;
};
// `Interface` is unrelated to `Component`, so finding it means casting across from one base to the
// other.
struct Both : Component, Interface {};

TEST_F(SceneTest, ComponentLookupsFollowEveryChange) {
    auto& o = world.scene().CreateObject("o");
    auto* first = o.AddComponent<Marker>();
    EXPECT_EQ(o.GetComponent<Marker>(), first);
    // This miss must not be remembered past the next `AddComponent`, or the lookup after adding
    // `Both` would fail.
    EXPECT_EQ(o.GetComponent<Interface>(), nullptr);
    auto* both = o.AddComponent<Both>();
    auto* second = o.AddComponent<Marker>();
    EXPECT_EQ(o.GetComponent<Interface>(), static_cast<Interface*>(both));  // a cross-cast, adjusted
    EXPECT_EQ(o.GetComponents<Marker>(), (std::vector<Marker*>{first, second}));
    Destroy(*first);
    // Carries out the pending destruction now, without running a whole frame.
    world.scene().FlushDestroyed();
    EXPECT_EQ(o.GetComponent<Marker>(), second);
    EXPECT_EQ(o.GetComponents<Marker>(), std::vector<Marker*>{second});
    int seen = 0;
    o.ForEachComponent<Component>([&seen](Component&) { ++seen; });
    // `both` and `second` remain; the destroyed `first` must not be visited.
    EXPECT_EQ(seen, 2);
    Destroy(*second);
    world.scene().FlushDestroyed();
    EXPECT_EQ(o.GetComponent<Marker>(), nullptr);
    EXPECT_EQ(o.GetComponent<Interface>(), static_cast<Interface*>(both));
}

TEST_F(SceneTest, HandleOfAReusedSlotStaysEmpty) {
    Handle<SceneObject> old;
    {
        auto& o = world.scene().CreateObject("first");
        old = &o;
        world.scene().Destroy(o);
        world.Step();
    }
    auto& reuse = world.scene().CreateObject("second");  // likely takes the freed slot
    // A handle that remembered just the slot would now find the second object.
    EXPECT_FALSE(old);
    EXPECT_TRUE(Handle<SceneObject>(&reuse));
}

// An interface a component implements, as the game's systems see the screens.
struct IGreeter {
    virtual ~IGreeter() = default;
    virtual int Greet() = 0;
};
struct Greeter : Component, IGreeter {
    int Greet() override { return 7; }
};
// Implements the interface without being a component, so the engine has nothing by which to track
// its lifetime.
struct NotObject : IGreeter {
    int Greet() override { return 0; }
};

TEST_F(SceneTest, HandleToAnInterfaceFollowsItsComponentAndEmptiesWithIt) {
    auto& o = world.scene().CreateObject("greeter");
    o.AddComponent<Marker>();
    auto* greeter = o.AddComponent<Greeter>();
    Handle<IGreeter> found = world.scene().FindObjectOfType<IGreeter>();
    ASSERT_TRUE(found);
    EXPECT_EQ(found->Greet(), 7);
    EXPECT_EQ(found.As<Greeter>().Get(), greeter);
    // The object does carry a `Marker`, but `As` casts the component the handle refers to and does
    // not search its neighbours.
    EXPECT_FALSE(found.As<Marker>());
    NotObject loose;
    EXPECT_FALSE(Handle<IGreeter>(&loose));  // no slot to follow: empty, never dangling
    world.scene().Destroy(o);
    world.Step();
    EXPECT_FALSE(found);
}

// Kept in a static, as platform providers are: its handle is tested while the process exits.
struct ExitTimeHolder {
    Handle<SceneObject> handle;
    // Runs during static destruction, when a gtest assertion could no longer be reported; aborting
    // still makes the test program fail visibly.
    ~ExitTimeHolder() {
        if (handle) std::abort();  // its target went with the test's world
    }
} exitTimeHolder;

TEST_F(SceneTest, HandleMayBeTestedWhileTheProcessExits) {
    // There is no expectation here: the check is in the destructor of `exitTimeHolder`, after this
    // test's world is gone.
    exitTimeHolder.handle = &world.scene().CreateObject("held");
}

TEST_F(SceneTest, DestroyingAParentTakesItsChildren) {
    auto& parent = world.scene().CreateObject("parent");
    auto& child = world.scene().CreateObject("child", &parent);
    Handle<Marker> marker(child.AddComponent<Marker>());
    world.scene().Destroy(child);  // pending twice over: harmless
    world.scene().Destroy(parent);
    world.Step();
    EXPECT_FALSE(marker);
    EXPECT_EQ(world.scene().rootCount(), 0u);
}

TEST_F(SceneTest, WorldTransformFollowsTheParent) {
    auto& parent = world.scene().CreateObject("parent");
    auto& child = world.scene().CreateObject("child", &parent);
    parent.transform().SetLocalPosition({10, 0, 0});
    parent.transform().SetLocalScale(glm::vec3(2.0f));
    child.transform().SetLocalPosition({1, 2, 3});
    // The parent's scale applies before its position: (10 + 2·1, 2·2, 2·3) = (12, 4, 6).
    EXPECT_TRUE(glm::all(glm::epsilonEqual(child.transform().position(), glm::vec3(12, 4, 6), 1e-5f)));
    child.SetParent(nullptr, /*worldPositionStays=*/true);
    // Without a parent, local and world position are the same, so the old world position must now
    // appear as the local one.
    EXPECT_TRUE(glm::all(glm::epsilonEqual(child.transform().localPosition(), glm::vec3(12, 4, 6), 1e-5f)));
}

TEST_F(SceneTest, ReparentingUnderAnInactiveParentDisables) {
    auto& off = world.scene().CreateObject("off");
    off.SetActive(false);
    auto& o = world.scene().CreateObject("o");
    auto* m = o.AddComponent<Marker>();
    EXPECT_TRUE(m->isActiveAndEnabled());
    o.SetParent(&off);
    EXPECT_FALSE(m->isActiveAndEnabled());
    o.SetParent(&o);  // a cycle is refused
    // The refused call leaves the object where it was, under `off`, and does not detach it.
    EXPECT_EQ(o.parent(), &off);
}

TEST_F(SceneTest, SiblingOrder) {
    auto& p = world.scene().CreateObject("p");
    auto& a = world.scene().CreateObject("a", &p);
    auto& b = world.scene().CreateObject("b", &p);
    // The order goes from a, b to b, a, which gives `a` index 1; setting index 0 afterwards
    // restores a, b.
    a.SetAsLastSibling();
    EXPECT_EQ(&p.child(0), &b);
    EXPECT_EQ(a.siblingIndex(), 1);
    a.SetSiblingIndex(0);
    EXPECT_EQ(&p.child(0), &a);
    EXPECT_EQ(a.parent(), &p);
}

}  // namespace
