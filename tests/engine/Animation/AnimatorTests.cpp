/*
 * Drives an Animator through small hand-built controllers and checks which clip events fire, at
 * what clip time, and which state is left afterwards. Each test builds a controller and hands it
 * to Make, which puts a Recorder and an Animator on one object, runs a frame so that the entry
 * state is playing, and clears the record. From there time moves either through world.Step, which
 * follows the time scale, or through animator->Step, which feeds seconds straight to the animator.
 * The Recorder's optional hook lets a test change the animator from inside a running step.
 */
#include "engine/Animation/Animator.h"
#include "engine/Core/Scene.h"
#include "engine/Core/Time.h"
#include "support/TestWorld.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace Engine;
using ::testing::ElementsAre;

namespace {

struct Recorder : Component, AnimationEventReceiver {
    std::vector<std::string> seen;
    std::function<void(const std::string&)> onEvent;
    // Stamps each event with the state time in hundredths, rounded by the added 0.5: an event at
    // 0.3 s gives "TakeDamage@30". The expected strings rely on the animator showing the event's
    // own time here, not the time at the end of the step.
    void OnAnimationEvent(const AnimationEvent& e) override {
        const auto* a = sceneObject().GetComponent<Animator>();
        seen.push_back(e.stringParameter + "@" +
                       std::to_string(static_cast<int>(a->stateTime() * 100.0f + 0.5f)));
        // Called after the note is stored, so an event stays on record even when the hook
        // deactivates the object.
        if (onEvent) onEvent(e.stringParameter);
    }
};

// The pickaxe's machine: Idle until "Pick", a 0.5 s swing that hits at 0.3 and hides at its end, back
// to Idle at the end of the swing.
std::shared_ptr<AnimatorController> SwingController() {
    auto idle = std::make_shared<AnimationClip>("Idle", 1.0f, true);
    auto swing = std::make_shared<AnimationClip>("Swing", 0.5f, false);
    swing->AddEvent(0.3f, "DispatchEvent", "TakeDamage").AddEvent(0.5f, "DispatchEvent", "Hide");
    // The empty path means the animator's own object: EventsFollowScaledTimeAndSpeed reads this
    // turn from its transform.
    swing->AddCurve("", AnimatedProperty::LocalEulerAngles, {{0.0f, {0, 0, 0}}, {0.5f, {0, 0, -90}}});
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Idle", idle).AddState("Swing", swing).AddTrigger("Pick");
    // Has no exit time, so "Pick" cuts into Idle's 1 s loop at the next step instead of waiting
    // for its end.
    c->AddTransition({.from = "", .to = "Swing", .conditions = {{"Pick"}}});
    // The exit time counts in clip lengths: 1.0 is the end of the 0.5 s swing. Without conditions,
    // reaching it is enough to leave.
    c->AddTransition(
        {.from = "Swing", .to = "Idle", .conditions = {}, .hasExitTime = true, .exitTime = 1.0f});
    return c;
}

class AnimatorTest : public Testing::WorldTest {
protected:
    void Make(std::shared_ptr<AnimatorController> controller) {
        auto& o = world.scene().CreateObject("animated");
        recorder = o.AddComponent<Recorder>();
        animator = o.AddComponent<Animator>();
        animator->SetController(std::move(controller));
        // This frame also plays a little of the entry state, so a test that needs exact times must
        // read stateTime() first.
        world.Step();
        recorder->seen.clear();
    }
    // Both are owned by their object in the world and stay null until Make has run.
    Recorder* recorder = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, EventsFireInOrderAcrossLoopsOfOneLongFrame) {
    auto clip = std::make_shared<AnimationClip>("Loop", 0.5f, true);
    clip->AddEvent(0.4f, "f", "B").AddEvent(0.1f, "f", "A");
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Loop", clip);
    Make(c);
    const float played = animator->stateTime();
    // Had Make's frame already passed 0.1 s, the first "A" would have fired and been cleared with
    // the record.
    ASSERT_LT(played, 0.1f);
    world.Step(1, 0.32f);  // one frame at the longest delta covers more than half a loop
    // The total is played + 0.32 + (0.8 - played) = 1.12 s, however long Make's frame was. Two
    // loops of 0.5 s give A and B twice, and the last 0.12 s passes A at 0.1 once more.
    animator->Step(1.0f - 0.32f - played + 0.12f);  // and a step longer than the clip: to 1.12 s overall
    EXPECT_THAT(recorder->seen, ElementsAre("A@10", "B@40", "A@10", "B@40", "A@10"));
}

TEST_F(AnimatorTest, ATriggeredSwingHitsAndHidesOnceEvenInOneHugeStep) {
    Make(SwingController());
    animator->SetTrigger("Pick");
    // One step has to enter Swing, play its 0.5 s, take the exit and spend the rest in Idle, with
    // neither event lost or repeated.
    animator->Step(3.0f);
    EXPECT_THAT(recorder->seen, ElementsAre("TakeDamage@30", "Hide@50"));
    EXPECT_EQ(animator->currentState(), "Idle");
    EXPECT_FALSE(animator->IsTriggerSet("Pick"));
}

TEST_F(AnimatorTest, EventsFollowScaledTimeAndSpeed) {
    Make(SwingController());
    animator->SetTrigger(Animator::StringToHash("Pick"));
    animator->speed = 2.0f;
    Time::SetTimeScale(0.0f);
    // At time scale zero thirty frames add no clip time, so the hit at 0.3 s stays out of reach.
    world.Step(30);
    EXPECT_TRUE(recorder->seen.empty());
    Time::SetTimeScale(1.0f);
    world.Step(1, 0.1f);  // 0.2 s of clip
    EXPECT_TRUE(recorder->seen.empty());
    world.Step(1, 0.1f);  // 0.4 s
    EXPECT_THAT(recorder->seen, ElementsAre("TakeDamage@30"));
    // At 0.4 s of the 0.5 s swing the curve is 80% done: 0.8 * -90 = -72 degrees. The turn is
    // about z alone, so comparing the quaternion's z is enough.
    EXPECT_NEAR(animator->transform().localRotation().z, glm::quat(glm::radians(glm::vec3(0, 0, -72))).z,
                1e-3f);
}

TEST_F(AnimatorTest, TriggersStayLatchedUntilATransitionConsumesThem) {
    auto a = std::make_shared<AnimationClip>("A", 1.0f, false);
    auto b = std::make_shared<AnimationClip>("B", 1.0f, false);
    auto c = std::make_shared<AnimatorController>();
    c->AddState("A", a).AddState("B", b).AddTrigger("Go");
    // Only taken at the end of A: the trigger set early must wait for it.
    c->AddTransition({.from = "A", .to = "B", .conditions = {{"Go"}}, .hasExitTime = true, .exitTime = 1.0f});
    Make(c);
    animator->SetTrigger("Go");
    animator->Step(0.5f);
    EXPECT_EQ(animator->currentState(), "A");
    EXPECT_TRUE(animator->IsTriggerSet("Go"));
    // Carries A past its 1 s end with the trigger still latched: both demands of the transition
    // now hold, and taking it clears the trigger.
    animator->Step(0.6f);
    EXPECT_EQ(animator->currentState(), "B");
    EXPECT_FALSE(animator->IsTriggerSet("Go"));
}

TEST_F(AnimatorTest, BooleansSwitchStatesBothWays) {
    auto idle = std::make_shared<AnimationClip>("Idle", 1.0f, true);
    auto walk = std::make_shared<AnimationClip>("Walk", 1.0f, true);
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Idle", idle).AddState("Walk", walk).AddBool("IsWalking");
    c->AddTransition(
        {.from = "Idle", .to = "Walk", .conditions = {{"IsWalking", AnimatorCondition::Mode::If}}});
    c->AddTransition(
        {.from = "Walk", .to = "Idle", .conditions = {{"IsWalking", AnimatorCondition::Mode::IfNot}}});
    Make(c);
    animator->SetBool("IsWalking", true);
    world.Step();
    EXPECT_EQ(animator->currentState(), "Walk");
    // Unlike a trigger, a bool is not used up by the transition it allowed.
    EXPECT_TRUE(animator->GetBool("IsWalking"));
    animator->SetBool("IsWalking", false);
    world.Step();
    EXPECT_EQ(animator->currentState(), "Idle");
}

TEST_F(AnimatorTest, ActivatingAgainStartsFromTheEntryStateWithFreshParameters) {
    Make(SwingController());
    animator->SetTrigger("Pick");
    animator->Step(0.1f);
    ASSERT_EQ(animator->currentState(), "Swing");
    // No step runs between the reactivation and the checks, so activation itself has to drop the
    // swing and its 0.1 s.
    animator->sceneObject().SetActive(false);
    animator->sceneObject().SetActive(true);
    EXPECT_EQ(animator->currentState(), "Idle");
    EXPECT_FLOAT_EQ(animator->stateTime(), 0.0f);
    EXPECT_FALSE(animator->IsTriggerSet("Pick"));
}

TEST_F(AnimatorTest, AHandlerThatDeactivatesItsObjectStopsTheStep) {
    Make(SwingController());
    recorder->onEvent = [this](const std::string& name) {
        // Strikes at 0.3 s of a 2 s step: "Hide" at 0.5 s lies within the time left and must still
        // not fire.
        if (name == "TakeDamage") recorder->sceneObject().SetActive(false);
    };
    animator->SetTrigger("Pick");
    animator->Step(2.0f);
    EXPECT_THAT(recorder->seen, ElementsAre("TakeDamage@30"));
    world.Step(60);
    EXPECT_THAT(recorder->seen, ElementsAre("TakeDamage@30"));
}

TEST_F(AnimatorTest, AHandlerThatHidesAndRespawnsItsObjectPlaysTheSwingAgain) {
    // The double swing: the "Hide" handler returns the instance to its pool and takes it out again.
    Make(SwingController());
    int respawns = 0;
    recorder->onEvent = [this, &respawns](const std::string& name) {
        // Only the first "Hide" respawns the object; without the counter the replayed swing would
        // respawn it again.
        if (name != "Hide" || respawns++ > 0) return;
        animator->sceneObject().SetActive(false);
        animator->sceneObject().SetActive(true);
        animator->SetTrigger("Pick");
    };
    animator->SetTrigger("Pick");
    // The restart discards what is left of this step, so the second swing needs a step of its own.
    animator->Step(0.6f);
    EXPECT_THAT(recorder->seen, ElementsAre("TakeDamage@30", "Hide@50"));
    EXPECT_EQ(animator->currentState(), "Idle");  // restarted; the new trigger waits for the next step
    animator->Step(0.6f);
    EXPECT_THAT(recorder->seen, ElementsAre("TakeDamage@30", "Hide@50", "TakeDamage@30", "Hide@50"));
}

TEST_F(AnimatorTest, AHandlerThatRetriggersWithoutHidingSwingsAgainInTheSameStep) {
    Make(SwingController());
    int hides = 0;
    recorder->onEvent = [this, &hides](const std::string& name) {
        // The count rises only on "Hide", so just the first one retriggers and the chain ends
        // after two swings.
        if (name == "Hide" && hides++ == 0) animator->SetTrigger("Pick");
    };
    animator->SetTrigger("Pick");
    // Two swings take 1.0 s and fit into 1.2 s. The object stays active here, so the rest of the
    // step is played on.
    animator->Step(1.2f);
    EXPECT_THAT(recorder->seen, ElementsAre("TakeDamage@30", "Hide@50", "TakeDamage@30", "Hide@50"));
}

TEST_F(AnimatorTest, UnknownParametersAreLoggedAndIgnored) {
    Make(SwingController());
    animator->SetTrigger("Nope");
    animator->SetBool("Pick", true);  // a trigger, not a bool
    EXPECT_EQ(world.log().CountContaining("no trigger"), 1);
    EXPECT_EQ(world.log().CountContaining("no bool"), 1);
    EXPECT_EQ(animator->currentState(), "Idle");
}

}  // namespace
