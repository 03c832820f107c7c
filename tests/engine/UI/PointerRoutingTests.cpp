/*
 * Plays mouse, touch, wheel and keyboard input into a small interface and checks which object
 * reacts. Buttons append their down, up and click to the shared events list, so a test reads that
 * list for both the receiver and the order, and clears it between gestures. Input queued by hand
 * takes effect at the next world.Step, so a check has to come after that step. The scroll tests
 * build a masked list of ten rows first, because a drag and a tap compete there for the same
 * press.
 */
#include "UiFixture.h"
#include "engine/UI/InputField.h"
#include "engine/UI/Layout.h"
#include "engine/UI/ScrollRect.h"

#include <gmock/gmock.h>

using namespace UiTesting;
using ::testing::ElementsAre;

namespace {

TEST_F(UiTest, AClickNeedsPressAndReleaseOverTheSameButton) {
    MakeButton("A", {100, 100});
    MakeButton("B", {300, 100});
    Click({100, 100});
    EXPECT_THAT(events, ElementsAre("A down", "A up", "A click"));
    events.clear();
    // Released over another button: the press's owner gets the release, nobody is clicked.
    Press({100, 100});
    Move({300, 100});
    Release({300, 100});
    EXPECT_THAT(events, ElementsAre("A down", "A up"));
    events.clear();
    // Released outside everything.
    Press({100, 100});
    Release({500, 900});
    EXPECT_THAT(events, ElementsAre("A down", "A up"));
}

// Switching off interaction suppresses the click alone: the button is still hit and still owns the
// press, so nothing underneath would receive it.
TEST_F(UiTest, ANonInteractableButtonHearsPressAndReleaseButReportsNoClick) {
    auto& a = MakeButton("A", {100, 100});
    a.SetInteractable(false);
    Click({100, 100});
    EXPECT_THAT(events, ElementsAre("A down", "A up"));
}

// Both buttons are centred on the clicked point, with the smaller one on top, so the name in the
// events shows how far the pointer got.
TEST_F(UiTest, CanvasGroupsBlockClicksOrLetThePointerThrough) {
    MakeButton("Under", {200, 200}, {200, 200});
    auto& over = MakeButton("Over", {200, 200}, {100, 100});
    auto* group = over.sceneObject().AddComponent<CanvasGroup>();

    group->interactable = false;  // still hit, but no click
    Click({200, 200});
    EXPECT_THAT(events, ElementsAre("Over down", "Over up"));
    events.clear();

    group->interactable = true;
    group->blocksRaycasts = false;  // the pointer goes through to what is under it
    Click({200, 200});
    EXPECT_THAT(events, ElementsAre("Under down", "Under up", "Under click"));
}

TEST_F(UiTest, TheTopmostRaycastTargetWinsAndHandlersAreFoundAboveIt) {
    // A child's position counts from its parent's bottom-left corner: the button starts at (100,
    // 150), so the label at (100, 50) is centred on (200, 200), the point clicked below.
    auto& button = MakeButton("Button", {200, 200}, {200, 100});
    // A label drawn over the button: not a handler itself, so its press climbs to the button.
    auto& label = Box("Label", {100, 50}, {100, 40}, &button.sceneObject());
    label.sceneObject().AddComponent<Image>();
    // A later sibling on top that is not a raycast target does not take the pointer.
    auto& glow = Box("Glow", {200, 200}, {300, 300});
    glow.sceneObject().AddComponent<Image>()->raycastTarget = false;
    Click({200, 200});
    EXPECT_THAT(events, ElementsAre("Button down", "Button up", "Button click"));
    // Raycast returns the graphic that was hit, not the handler, so the label is reported here
    // although the button took the click.
    EXPECT_EQ(&EventSystem::Raycast({200, 200})->sceneObject(), &label.sceneObject());
    // Disabled graphics and inactive objects are not hit.
    label.sceneObject().SetActive(false);
    button.sceneObject().GetComponent<Image>()->SetEnabled(false);
    EXPECT_EQ(EventSystem::Raycast({200, 200}), nullptr);
}

// The panel has no button, which shows that a plain raycast target is enough to count as
// interface. It spans 50 to 150 on both axes, so the touch begins outside at (400, 400) and enters
// at (120, 80).
TEST_F(UiTest, PointerOverTheInterfaceForTheMouseAndATouch) {
    Box("Panel", {100, 100}, {100, 100}).sceneObject().AddComponent<Image>();
    Input::QueueMouseMove({100, 100});
    Input::QueueTouch(3, TouchPhase::Began, {400, 400});
    world.Step();
    EXPECT_TRUE(Input::IsPointerOverUi(Input::MousePointerId));
    EXPECT_FALSE(Input::IsPointerOverUi(3));
    Input::QueueTouch(3, TouchPhase::Moved, {120, 80});
    world.Step();
    EXPECT_TRUE(Input::IsPointerOverUi(3));
}

// Game code that asks whether the pointer is over the interface must still hear yes in the release
// frame, even though the click has just hidden the button. Otherwise the tap that closes a dialog
// would also act on the world behind it.
TEST_F(UiTest, APressThatBeganOverTheInterfaceStaysItsOwnUntilItsReleaseFrameEnds) {
    struct Case {
        const char* name;
        bool oneFrame;  // press and release delivered in the same frame
    };
    for (const auto& c : {Case{"press and release in one frame", true}, Case{"over two frames", false}}) {
        SCOPED_TRACE(c.name);
        // The button from the previous case is inactive by now, so this new one at the same place
        // is the one that gets hit.
        auto& close = MakeButton("Continue", {100, 100});
        close.onClick.Subscribe([&close] { close.sceneObject().SetActive(false); });  // closes its dialog
        Input::QueueMouseButton(0, true, {100, 100});
        if (!c.oneFrame) {
            world.Step();
            EXPECT_TRUE(Input::IsPointerOverUi(Input::MousePointerId));
        }
        Input::QueueMouseButton(0, false, {100, 100});
        world.Step();
        ASSERT_FALSE(close.sceneObject().activeSelf()) << "clicked";
        EXPECT_TRUE(Input::IsPointerOverUi(Input::MousePointerId)) << "the frame of the release";
        // No input is queued for this frame: the mouse rests at (100, 100) and the answer changes
        // because the press is over.
        world.Step();
        EXPECT_FALSE(Input::IsPointerOverUi(Input::MousePointerId)) << "nothing there any more";
    }
}

TEST_F(UiTest, ATouchTapClicksOnce) {
    MakeButton("A", {100, 100});
    Input::QueueTouch(0, TouchPhase::Began, {100, 100});
    world.Step();
    Input::QueueTouch(0, TouchPhase::Ended, {100, 100});
    world.Step();
    EXPECT_THAT(events, ElementsAre("A down", "A up", "A click"));
}

// The viewport covers y 150 to 250. The second button covers 25 to 75, so the click at y 50 lies
// inside its rectangle but outside the mask, and must add no event.
TEST_F(UiTest, MasksClipWhatThePointerCanHit) {
    auto& viewport = Box("Viewport", {200, 200}, {200, 100});
    viewport.sceneObject().AddComponent<Image>();
    viewport.sceneObject().AddComponent<Mask>()->SetShowMaskGraphic(false);
    MakeButton("Inside", {100, 50}, {100, 50}, &viewport.sceneObject());
    MakeButton("Clipped", {100, -100}, {100, 50}, &viewport.sceneObject());  // below the viewport
    Click({200, 200});
    Click({200, 50});
    EXPECT_THAT(events, ElementsAre("Inside down", "Inside up", "Inside click"));
}

// A list of ten rows, each 100 high, in a viewport 400 high, which leaves 600 units to scroll. The
// viewport spans y 280 to 680, so at the start the first row covers 580 to 680.
class ScrollTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        auto& view = Box("Scroll", {270, 480}, {300, 400});
        view.sceneObject().AddComponent<Image>();
        view.sceneObject().AddComponent<Mask>();
        scroll = view.sceneObject().AddComponent<ScrollRect>();
        auto& content = CreateUIObject("Content", view.sceneObject());
        content.SetAnchors({0, 1}, {1, 1});
        content.SetPivot({0.5f, 1.0f});
        content.SetSizeDelta({0, 0});
        auto* column = content.sceneObject().AddComponent<VerticalLayoutGroup>();
        // Rows keep their own height of 100, and the fitter then sizes the content to their sum.
        // The scroll range used in the tests depends on both.
        column->controlChildHeight = false;
        column->childForceExpandHeight = false;
        content.sceneObject().AddComponent<ContentSizeFitter>()->verticalFit =
            ContentSizeFitter::FitMode::PreferredSize;
        for (int i = 0; i < 10; ++i)
            MakeButton("Row" + std::to_string(i), {0, 0}, {300, 100}, &content.sceneObject());
        scroll->content = &content;
        scroll->viewport = &view;
        // Without inertia the content stops at the release, so a position can be compared with the
        // distance dragged.
        scroll->inertia = false;
        // One frame runs the layout, so the rows are in place before a test presses on them.
        world.Step();
    }
    ScrollRect* scroll = nullptr;
};

// Position 1 is the top of the list. The finger travels from 600 to 750, and the whole 150 counts,
// although it ends above the viewport's top edge at 680.
TEST_F(ScrollTest, DraggingScrollsAndCancelsTheClickUnderTheFinger) {
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f);
    Press({270, 600});  // on the first row
    Move({270, 640});
    Move({270, 750});
    Release({270, 750});
    EXPECT_THAT(events, ElementsAre("Row0 down", "Row0 up"));  // released at once when the drag began
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f - 150.0f / 600.0f, 1e-3f);
    // A tap without movement still clicks the row now under the finger.
    events.clear();
    Click({270, 600});
    // The tap is 80 below the viewport's top and the list has moved by 150, so it lands 230 into
    // the content, within the third row (200 to 300).
    EXPECT_THAT(events, ElementsAre("Row2 down", "Row2 up", "Row2 click"));
}

TEST_F(ScrollTest, TheContentStaysWithinTheViewport) {
    Press({270, 600});
    Move({270, 700});
    Move({270, 950});
    Move({270, 950});
    Release({270, 950});
    // The first drag moved the list by 350. This one pulls back by 650, which would overshoot the
    // top by 300 if the position were not clamped.
    Press({270, 650});
    Move({270, 630});
    Move({270, 0});  // far past the top
    Release({270, 0});
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f);
    scroll->SetVerticalNormalizedPosition(-3.0f);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.0f);
}

// The wheel acts on the list under the pointer, so the helper moves there before it queues the
// notches. With a step of 100, 1.5 notches make 150 of the 600 units.
TEST_F(ScrollTest, TheMouseWheelOverTheListScrollsItAndNowhereElse) {
    scroll->wheelStep = 100.0f;
    auto wheel = [&](glm::vec2 at, float notches) {
        Move(at);
        Input::QueueMouseWheel(notches);
        world.Step();
    };
    wheel({270, 600}, -1.5f);  // down, over a row: the list moves up by a row and a half
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f - 150.0f / 600.0f, 1e-3f);
    wheel({20, 20}, -3.0f);  // outside the list: nothing moves
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f - 150.0f / 600.0f, 1e-3f);
    wheel({270, 600}, 10.0f);  // far up: back at the top, no further
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f);
    EXPECT_TRUE(events.empty());
}

TEST_F(UiTest, AnInputFieldTakesFocusByClickAndReadsTypedText) {
    auto& box = Box("Field", {200, 200}, {200, 50});
    box.sceneObject().AddComponent<Image>();
    auto* field = box.sceneObject().AddComponent<InputField>();
    auto& label = CreateUIObject("Text", box.sceneObject());
    label.Stretch();
    field->textComponent = label.sceneObject().AddComponent<Text>();
    field->contentType = InputField::ContentType::IntegerNumber;
    std::vector<std::string> ended;
    field->onEndEdit.Subscribe([&](const std::string& t) { ended.push_back(t); });

    InputField::InjectText("lost");  // nothing focused: dropped
    Click({200, 200});
    ASSERT_TRUE(field->isFocused());
    // The integer field drops the letter, leaving -123. Backspace then removes the 3, and 45 is
    // appended to give -1245.
    InputField::InjectText("-12a3");
    InputField::InjectBackspace();
    InputField::InjectText("45");
    world.Step();
    EXPECT_EQ(field->text(), "-1245");
    EXPECT_EQ(field->textComponent->text(), "-1245");
    Click({500, 900});  // a press elsewhere ends the edit
    EXPECT_FALSE(field->isFocused());
    // The callback ran once, with the final text, and not for each change while typing.
    EXPECT_THAT(ended, ElementsAre("-1245"));
}

}  // namespace
