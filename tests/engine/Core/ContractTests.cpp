/*
 * Breaks engine contracts on purpose and checks what follows under both ways of handling them. The
 * table of misuses runs once with the tests' handler, where the violation throws, and once with
 * the default handler, which logs an error. The recovery tests stay on the default handler and
 * check that the objects and tasks involved still work afterwards. The handler is shared, so
 * whoever changes it keeps the previous one and puts it back.
 */
#include "engine/Core/Assert.h"
#include "engine/Core/Scene.h"
#include "engine/Core/Task.h"
#include "support/TestWorld.h"

#include <gmock/gmock.h>

#include <exception>
#include <functional>
#include <string>

using namespace Engine;

namespace {

// Moves its own object to the scene root from OnEnable: a reparent in the middle of the parent's pass.
class Runaway : public Component {
public:
    // Keeps what OnEnable caught: an exception that left the callback would be logged by the scene
    // and never reach the test.
    std::exception_ptr error;

protected:
    void OnEnable() override {
        try {
            sceneObject().SetParent(nullptr);
        } catch (...) {
            error = std::current_exception();
        }
    }
};

// Counts OnEnable, to tell whether a pass skipped this object.
class Counter : public Component {
public:
    int enabled = 0;
    static Task<> Touch(Handle<Counter> self) {
        ++self->enabled;
        co_return;
    }

protected:
    void OnEnable() override { ++enabled; }
};

// Takes a pointer so that two coroutines can wait for the same task; the task must outlive both.
Task<> AwaitTask(Task<>* task) {
    co_await *task;
}

struct Misuse {
    std::string name;
    // Breaks the contract; throws what the broken contract gave back, if anything.
    std::function<void(Testing::TestWorld&)> run;
};

const Misuse Misuses[] = {
    {"DeadHandleDereferenced",
     [](Testing::TestWorld& world) {
         auto& o = world.scene().CreateObject("gone");
         const Handle<SceneObject> handle(&o);
         world.scene().Destroy(o);
         // Destruction waits for the end of the frame, so the handle goes dead only after this
         // step.
         world.Step();
         (void)handle->name();
     }},
    {"ChildIndexOutOfRange",
     [](Testing::TestWorld& world) {
         auto& parent = world.scene().CreateObject("parent");
         world.scene().CreateObject("only", &parent);
         (void)parent.child(1);
     }},
    {"SecondAwaiter",
     [](Testing::TestWorld&) {
         CompletionSource<> source;
         auto task = source.GetTask();
         auto first = AwaitTask(&task);
         auto second = AwaitTask(&task);
         source.SetResult();
         // The second coroutine stores the violation in its own task, so it comes out only when
         // the result is asked for.
         second.Result();
     }},
    {"ReparentDuringTreeWalk",
     [](Testing::TestWorld& world) {
         auto& parent = world.scene().CreateObject("parent");
         // While the parent is inactive, adding the component does not enable it. OnEnable then
         // runs inside the parent's activation walk, where reparenting is forbidden.
         parent.SetActive(false);
         auto* runaway = world.scene().CreateObject("runaway", &parent).AddComponent<Runaway>();
         parent.SetActive(true);
         if (runaway->error) std::rethrow_exception(runaway->error);
     }},
    {"RoutineOfAnotherComponent",
     [](Testing::TestWorld& world) {
         Component& other = *world.scene().CreateObject("o").AddComponent<Runaway>();
         // Touch expects a handle to a Counter, but the component it is started on is a Runaway.
         other.StartRoutine(&Counter::Touch);
     }},
};

class ContractTest : public ::testing::TestWithParam<Misuse> {
protected:
    Testing::TestWorld world;
};

TEST_P(ContractTest, TestsSeeTheMisuseThrow) {
    EXPECT_THROW(GetParam().run(world), ContractViolation);
}

TEST_P(ContractTest, TheDefaultHandlerLogsIt) {
    // Null selects the default handler; the returned one is put back before the check, whether or
    // not the case threw.
    const auto previous = SetAssertHandler(nullptr);
    try {
        GetParam().run(world);
    } catch (const ContractViolation&) {
        // Where the call has nothing to give back it still throws, for the caller's guard to log.
    }
    SetAssertHandler(previous);
    EXPECT_EQ(world.log().CountContaining(LogLevel::Error, "Broken contract"), 1);
}

INSTANTIATE_TEST_SUITE_P(Contracts, ContractTest, ::testing::ValuesIn(Misuses),
                         [](const auto& info) { return info.param.name; });

// With the default handler the broken contracts end in a sound state.
class ContractRecoveryTest : public Testing::WorldTest {
protected:
    void SetUp() override { _previous = SetAssertHandler(nullptr); }
    void TearDown() override { SetAssertHandler(_previous); }

private:
    AssertHandler _previous = nullptr;
};

TEST_F(ContractRecoveryTest, ARefusedReparentLeavesTheWalkWhole) {
    auto& parent = world.scene().CreateObject("parent");
    parent.SetActive(false);
    auto& runaway = world.scene().CreateObject("runaway", &parent);
    runaway.AddComponent<Runaway>();
    // Comes after the runaway among the children. If the runaway left the list in mid-walk, this
    // one would move into its place and be passed over.
    auto* next = world.scene().CreateObject("next", &parent).AddComponent<Counter>();
    parent.SetActive(true);
    EXPECT_EQ(runaway.parent(), &parent);
    EXPECT_EQ(next->enabled, 1) << "the sibling after the runaway is not skipped";
}

TEST_F(ContractRecoveryTest, TheFirstAwaiterStillResumes) {
    CompletionSource<> source;
    auto task = source.GetTask();
    auto first = AwaitTask(&task);
    auto second = AwaitTask(&task);
    // Already faulted before any result is set: the refusal happens at the await itself and leaves
    // the first awaiter registered.
    EXPECT_TRUE(second.IsFaulted());
    source.SetResult();
    world.Step();
    EXPECT_TRUE(first.IsCompletedSuccessfully());
    EXPECT_THROW(second.Result(), ContractViolation);
}

}  // namespace
