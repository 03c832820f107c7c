/*
 * Checks how queued mouse and touch events turn into per-frame input state. A test queues events,
 * steps the world once to apply them, reads the state, then steps again to see which parts last
 * and which expire.
 */
#include "engine/Platform/Input.h"
#include "support/TestWorld.h"

namespace {

using InputTest = Testing::WorldTest;

TEST_F(InputTest, EdgesLastOneFrame) {
    // Queues press and release together, so one frame reports both edges while the button does not
    // count as held.
    Engine::Input::QueueClick({10, 20});
    world.Step();
    EXPECT_TRUE(Engine::Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Engine::Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Engine::Input::GetMouseButton(0));
    EXPECT_EQ(Engine::Input::mousePosition(), glm::vec2(10, 20));
    world.Step();
    EXPECT_FALSE(Engine::Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Engine::Input::GetMouseButtonUp(0));

    Engine::Input::QueueMouseButton(0, true, {5, 5});
    world.Step();
    EXPECT_TRUE(Engine::Input::GetMouseButtonDown(0));
    world.Step();
    EXPECT_TRUE(Engine::Input::GetMouseButton(0));
    EXPECT_FALSE(Engine::Input::GetMouseButtonDown(0));
}

TEST_F(InputTest, TouchesBeginMoveAndEnd) {
    Engine::Input::QueueTouch(7, Engine::TouchPhase::Began, {1, 2});
    world.Step();
    ASSERT_EQ(Engine::Input::touchCount(), 1);
    EXPECT_EQ(Engine::Input::GetTouch(0).phase, Engine::TouchPhase::Began);
    world.Step();
    // With no new event the finger stays listed, but its phase changes from Began to Stationary.
    EXPECT_EQ(Engine::Input::GetTouch(0).phase, Engine::TouchPhase::Stationary);
    Engine::Input::QueueTouch(7, Engine::TouchPhase::Ended, {3, 4});
    world.Step();
    EXPECT_EQ(Engine::Input::GetTouch(0).phase, Engine::TouchPhase::Ended);
    // An ended touch can be read for one frame before it leaves the list.
    world.Step();
    EXPECT_EQ(Engine::Input::touchCount(), 0);
    EXPECT_EQ(Engine::Input::GetTouch(3).fingerId, 0);  // out of range: a default touch
}

TEST_F(InputTest, PointerOverUiTestIsOptional) {
    EXPECT_FALSE(Engine::Input::IsPointerOverUi());
    Engine::Input::SetPointerOverUiTest([](int pointer) { return pointer == 3; });
    EXPECT_TRUE(Engine::Input::HasPointerOverUiTest());
    EXPECT_TRUE(Engine::Input::IsPointerOverUi(3));
    // Without an argument the pointer is not 3, so the installed test refuses it.
    EXPECT_FALSE(Engine::Input::IsPointerOverUi());
    // The test is held statically, so an empty function removes it before other tests run.
    Engine::Input::SetPointerOverUiTest({});
}

}  // namespace
