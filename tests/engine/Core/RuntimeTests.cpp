/*
 * Checks the identity of a Runtime and the order in which a frame runs its steps. A step belongs
 * to a phase and has a priority within it, and the tests register steps or touch engine systems
 * out of order to show that the phase decides. Steps and a component write into a shared journal,
 * whose contents after a frame are compared with the expected sequence.
 */
#include "engine/Animation/Animator.h"
#include "engine/Audio/Audio.h"
#include "engine/Core/MainThread.h"
#include "engine/Core/Runtime.h"
#include "engine/Core/Task.h"
#include "engine/Physics/BoxCollider.h"
#include "engine/Platform/Input.h"
#include "engine/Render/Graphics.h"
#include "engine/Tween/Tween.h"
#include "engine/UI/Canvas.h"
#include "support/TestWorld.h"

#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

using ::testing::ElementsAre;

namespace {

// Systems join a Runtime by id: a later Runtime may take an earlier one's address.
TEST(RuntimeIdentity, EachRuntimeHasItsOwnIdAndKnowsWhenItIsShutDown) {
    auto first = std::make_unique<Engine::Runtime>();
    // Copied out now, since the runtime it belongs to is gone by the time of the comparison.
    const auto firstId = first->id();
    EXPECT_FALSE(first->isShutDown());
    bool seenDuringShutdown = false;
    // The handler asks through `Current()`, so during the signal the runtime must still be the
    // current one and must already count as shut down.
    first->shuttingDown.Subscribe([&] { seenDuringShutdown = Engine::Runtime::Current()->isShutDown(); });
    first->Shutdown();
    EXPECT_TRUE(first->isShutDown());
    EXPECT_TRUE(seenDuringShutdown);
    // Freed before the second is made, so the allocator is able to hand out the same address
    // again.
    first.reset();
    auto second = std::make_unique<Engine::Runtime>();
    EXPECT_NE(second->id(), firstId);
}

// Each engine system takes its documented place, whatever order the game first uses them in.
TEST(FrameOrder, EngineSystemsRunInTheirPhases) {
    Testing::TestWorld world;
    auto& scene = world.scene();
    // First use runs nearly backwards: graphics comes first here but is next to last in the frame,
    // and input comes last here but leads the frame. A list built in order of use would therefore
    // fail.
    Engine::Graphics::EnsureHooked();
    (void)Engine::Audio::backend();
    Engine::Tweens::To([] { return 0.0f; }, [](float) {}, 1.0f, 1.0f);
    scene.CreateObject("animator").AddComponent<Engine::Animator>();
    scene.CreateObject("collider").AddComponent<Engine::BoxCollider>();
    scene.CreateObject("canvas").AddComponent<Engine::Canvas>();
    (void)Engine::Input::GetMouseButton(0);
    EXPECT_THAT(world.runtime().FrameOrder(),
                ElementsAre("Input", "main-thread queue", "Start", "UI", "Physics", "Update", "routines",
                            "LateUpdate", "Animator", "Tweens", "Audio", "Render", "deferred destruction"));
}

// Writes each lifecycle call it sees into the shared journal.
class Journaling : public Engine::Component {
public:
    explicit Journaling(std::vector<std::string>& journal) : _journal(journal) {}
    // Waits before its first entry, so starting the routine writes nothing. The handle stands in
    // for `this`, which a static member does not have.
    static Engine::Task<> Wait(Engine::Handle<Journaling> self) {
        for (;;) {
            co_await Engine::NextFrame();
            self->_journal.push_back("routine");
        }
    }

protected:
    void Start() override {
        _journal.push_back("Start");
        StartRoutine(&Journaling::Wait);
    }
    void Update() override { _journal.push_back("Update"); }
    void LateUpdate() override { _journal.push_back("LateUpdate"); }
    void OnDestroy() override { _journal.push_back("OnDestroy"); }

private:
    // Only a reference, so the vector has to outlive the component, whose `OnDestroy` still writes
    // to it.
    std::vector<std::string>& _journal;
};

TEST(FrameOrder, AFrameRunsItsPhasesAndLifecycleInOrder) {
    // Declared before the world and so destroyed after it; the steps and the component refer to it
    // until the world is gone.
    std::vector<std::string> journal;
    Testing::TestWorld world;
    auto& runtime = world.runtime();
    using Engine::FramePhase;
    // Added out of order, and two in one phase by priority.
    runtime.AddStep("render", FramePhase::Render, 0, [&] { journal.push_back("render"); });
    runtime.AddStep("input", FramePhase::Input, 0, [&] { journal.push_back("input"); });
    runtime.AddStep("physics", FramePhase::Physics, 0, [&] { journal.push_back("physics"); });
    runtime.AddStep("ui", FramePhase::UiInput, 0, [&] { journal.push_back("ui"); });
    runtime.AddStep("audio", FramePhase::Audio, 0, [&] { journal.push_back("audio"); });
    runtime.AddStep("tweens", FramePhase::Tweens, 0, [&] { journal.push_back("tweens"); });
    runtime.AddStep("animator", FramePhase::Animator, 0, [&] { journal.push_back("animator"); });
    // Added last, yet it must run before `input`: both are in the same phase, and -1 comes before
    // 0.
    runtime.AddStep("early input", FramePhase::Input, -1, [&] { journal.push_back("early input"); });
    auto& object = world.scene().CreateObject("o");
    object.AddComponent<Journaling>(journal);
    // This frame gets `Start` and the launch of the routine out of the way, so that the journal
    // below shows an ordinary frame.
    world.Step();
    journal.clear();
    Engine::MainThread::Post([&] { journal.push_back("posted"); });
    // Destruction is deferred, so the object still gets its `Update`, routine and `LateUpdate` in
    // the next frame, and `OnDestroy` comes after the render step.
    world.scene().Destroy(object);
    world.Step();
    EXPECT_THAT(journal, ElementsAre("early input", "input", "posted", "ui", "physics", "Update", "routine",
                                     "LateUpdate", "animator", "tweens", "audio", "render", "OnDestroy"));
}

TEST(FrameOrder, AStepAddedDuringAFrameRunsWhenItsPlaceIsStillAhead) {
    std::vector<std::string> journal;
    Testing::TestWorld world;
    auto& runtime = world.runtime();
    using Engine::FramePhase;
    runtime.AddStep("adds", FramePhase::Physics, 0, [&] {
        // The journal is empty only during the first frame, so the two steps are added once.
        if (journal.empty()) {
            runtime.AddStep("behind", FramePhase::Input, 0, [&] { journal.push_back("behind"); });
            runtime.AddStep("ahead", FramePhase::Render, 0, [&] { journal.push_back("ahead"); });
        }
        journal.push_back("adds");
    });
    world.Step(2);
    // Frame one gives `adds`, `ahead`, because the input phase has already passed. Frame two gives
    // `behind`, `adds`, `ahead`.
    EXPECT_THAT(journal, ElementsAre("adds", "ahead", "behind", "adds", "ahead"));
}

}  // namespace
