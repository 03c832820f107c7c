/*
 * Checks when the scene calls each lifecycle method and in what order. Recorders write every call
 * into one journal shared by the test, and the tests compare it with the expected sequence.
 * Activation and deactivation take effect at once, inside SetActive, while Start and the updates
 * need a frame and destruction waits for the frame's end. Hooks on OnEnable and Update let a test
 * change the scene in the middle of such a pass.
 */
#include "engine/Core/Scene.h"
#include "support/TestWorld.h"

#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

using namespace Engine;
using ::testing::ElementsAre;

namespace {

// Records every lifecycle call as "<tag>.<Call>" into a shared journal.
class Recorder : public Component {
public:
    // The journal is held by reference and must outlive the component, which still writes to it
    // when it is destroyed.
    Recorder(std::vector<std::string>& journal, std::string tag) : _journal(journal), _tag(std::move(tag)) {}
    std::function<void(Recorder&)> onEnable;
    std::function<void(Recorder&)> onUpdate;

protected:
    void Awake() override { Note("Awake"); }
    void OnEnable() override {
        Note("OnEnable");
        // The call is noted before its hook runs, so it is on record even if the hook deactivates
        // the object or throws.
        if (onEnable) onEnable(*this);
    }
    void Start() override { Note("Start"); }
    void Update() override {
        Note("Update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

public:
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }

private:
    void Note(const char* call) { _journal.push_back(_tag + "." + call); }
    std::vector<std::string>& _journal;
    std::string _tag;
};

class LifecycleTest : public ::testing::Test {
protected:
    std::vector<std::string> journal;  // declared first: teardown still writes to it
    Testing::TestWorld world;
    Recorder* Add(SceneObject& o, const std::string& tag) { return o.AddComponent<Recorder>(journal, tag); }
};

TEST_F(LifecycleTest, FullLifeRunsInOrder) {
    auto& o = world.scene().CreateObject("o");
    Add(o, "a");
    world.Step();
    o.SetActive(false);
    // The object is already inactive, so destroying it adds OnDestroy alone and no second
    // OnDisable.
    world.scene().Destroy(o);
    world.Step();
    EXPECT_THAT(journal, ElementsAre("a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate",
                                     "a.OnDisable", "a.OnDestroy"));
}

TEST_F(LifecycleTest, InactiveObjectDefersAwakeUntilActivation) {
    auto& o = world.scene().CreateObject("o");
    o.SetActive(false);
    Add(o, "a");
    world.Step();
    EXPECT_TRUE(journal.empty());
    o.SetActive(true);
    EXPECT_THAT(journal, ElementsAre("a.Awake", "a.OnEnable"));
}

TEST_F(LifecycleTest, SubtreeActivationIsPreOrderAndInAddOrder) {
    auto& root = world.scene().CreateObject("root");
    root.SetActive(false);
    auto& child = world.scene().CreateObject("child", &root);
    auto& grandchild = world.scene().CreateObject("grandchild", &child);
    auto& sibling = world.scene().CreateObject("sibling", &root);
    Add(root, "r1");
    Add(root, "r2");
    // Added out of tree order, before the child's recorder: the expected "c" before "g" shows that
    // the walk follows the tree and not the order of adding across objects.
    Add(grandchild, "g");
    Add(child, "c");
    Add(sibling, "s");
    root.SetActive(true);
    EXPECT_THAT(journal, ElementsAre("r1.Awake", "r1.OnEnable", "r2.Awake", "r2.OnEnable", "c.Awake",
                                     "c.OnEnable", "g.Awake", "g.OnEnable", "s.Awake", "s.OnEnable"));
}

TEST_F(LifecycleTest, DeactivatingDuringOnEnableStopsTheActivation) {
    auto& o = world.scene().CreateObject("o");
    o.SetActive(false);
    auto* first = Add(o, "a");
    Add(o, "b");
    // Turns the object off while its activation is still running: OnDisable follows at once, and
    // "b", which was next, is not even awakened.
    first->onEnable = [](Recorder& self) { self.sceneObject().SetActive(false); };
    o.SetActive(true);
    EXPECT_THAT(journal, ElementsAre("a.Awake", "a.OnEnable", "a.OnDisable"));
    EXPECT_FALSE(o.activeSelf());
    EXPECT_FALSE(first->isActiveAndEnabled());
    world.Step();
    EXPECT_EQ(journal.size(), 3u) << "no Start or Update for a deactivated object";
}

TEST_F(LifecycleTest, ObjectActivatedMidFrameStartsBeforeItsFirstUpdate) {
    // Activated from another component's Update: later in the update order it is updated in that same
    // frame, earlier in the order only from the next one. Either way Start comes first.
    struct Case {
        bool activatorFirst;
        std::vector<std::string> calls;  // over the two frames after the activation
    };
    const std::vector<Case> cases = {
        {true, {"Awake", "OnEnable", "Start", "Update", "LateUpdate", "Update", "LateUpdate"}},
        {false, {"Awake", "OnEnable", "Start", "Update", "LateUpdate"}},
    };
    for (const auto& c : cases) {
        const std::string tag = c.activatorFirst ? "after" : "before";
        SceneObject* activator = &world.scene().CreateObject("activator");
        SceneObject* late = &world.scene().CreateObject(tag);
        late->SetActive(false);
        // Update order follows the order in which the components were added, not the objects: the
        // activator object is created first in both cases, and only its driver is added earlier or
        // later.
        Recorder* driver = c.activatorFirst ? Add(*activator, "driver") : nullptr;
        Add(*late, tag);
        if (!driver) driver = Add(*activator, "driver");
        world.Step();
        journal.clear();
        // Runs in both frames; the second call finds the object already active and changes
        // nothing.
        driver->onUpdate = [late](Recorder&) { late->SetActive(true); };
        // With the driver first, the late object joins the first frame and gets two rounds of
        // updates, seven calls in all. With the driver last, its turn has passed: the first frame
        // gives Awake and OnEnable, the second the other three.
        world.Step(2);
        std::vector<std::string> lateCalls;
        for (const auto& j : journal) {
            // Finding the prefix at position 0 means "starts with"; tag and dot are then cut off,
            // so "after.Start" becomes "Start".
            if (j.rfind(tag + ".", 0) == 0) lateCalls.push_back(j.substr(tag.size() + 1));
        }
        EXPECT_EQ(lateCalls, c.calls) << tag;
        // Clears the scene for the next case. Both objects live to the end of the coming frame, so
        // the driver's hook can still use its pointer during it.
        world.scene().Destroy(*activator);
        world.scene().Destroy(*late);
        world.Step();
    }
}

TEST_F(LifecycleTest, DestructionIsDeferredToTheEndOfTheFrame) {
    auto& o = world.scene().CreateObject("o");
    auto* a = Add(o, "a");
    // Handles to the object and to its component must both turn empty when the object goes,
    // without being reset.
    Handle<SceneObject> handle(&o);
    Handle<Recorder> componentHandle(a);
    world.Step();
    world.scene().Destroy(o);
    EXPECT_TRUE(handle) << "still there until the frame ends";
    world.Step();
    EXPECT_FALSE(handle);
    EXPECT_FALSE(componentHandle);
    EXPECT_EQ(journal.back(), "a.OnDestroy");
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesItsObject) {
    auto& o = world.scene().CreateObject("o");
    auto* a = Add(o, "a");
    Add(o, "b");
    world.Step();
    world.scene().Destroy(*a);
    world.Step();
    EXPECT_EQ(o.componentCount(), 1u);
    // With "a" gone, "b" has moved up to index 0 and is the one the lookup finds.
    EXPECT_EQ(o.GetComponent<Recorder>(), &o.component(0));
}

TEST_F(LifecycleTest, DisablingAComponentSkipsItsUpdatesOnly) {
    auto& o = world.scene().CreateObject("o");
    auto* a = Add(o, "a");
    world.Step();
    journal.clear();
    a->SetEnabled(false);
    // This frame must leave no trace in the journal. Enabling again afterwards brings OnEnable,
    // but no second Awake.
    world.Step();
    a->SetEnabled(true);
    EXPECT_THAT(journal, ElementsAre("a.OnDisable", "a.OnEnable"));
}

TEST_F(LifecycleTest, ApplicationPauseReachesEnabledComponents) {
    auto& o = world.scene().CreateObject("o");
    Add(o, "a");
    auto& off = world.scene().CreateObject("off");
    Add(off, "off");
    off.SetActive(false);
    // Drops the calls from setting up and switching off, so that only the pause calls are
    // compared.
    journal.clear();
    world.runtime().SetApplicationPaused(true);
    world.runtime().SetApplicationPaused(true);  // repeated: no second call
    world.runtime().SetApplicationPaused(false);
    EXPECT_THAT(journal, ElementsAre("a.Pause", "a.Resume"));
}

TEST_F(LifecycleTest, ThrowingCallbackIsLoggedAndTheFrameGoesOn) {
    auto& o = world.scene().CreateObject("o");
    auto* a = Add(o, "a");
    Add(o, "b");
    world.Step();
    a->onUpdate = [](Recorder&) { throw std::runtime_error("boom"); };
    journal.clear();
    world.Step();
    // The throw ends only that one call: "b" still updates, and "a" itself still gets its
    // LateUpdate in the same frame.
    EXPECT_THAT(journal, ElementsAre("a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"));
    EXPECT_EQ(world.log().Count(LogLevel::Unhandled), 1);
}

TEST_F(LifecycleTest, TeardownDisablesAndDestroysEverything) {
    auto& o = world.scene().CreateObject("o");
    Add(o, "a");
    // No frame has run, so Start is absent; the shutdown still disables the component before
    // destroying it.
    world.runtime().Shutdown();
    EXPECT_THAT(journal, ElementsAre("a.Awake", "a.OnEnable", "a.OnDisable", "a.OnDestroy"));
}

}  // namespace
