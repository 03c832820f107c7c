/*
 * Tests the shared button, switch and dialog widgets by building them on the fixture's canvas,
 * sending pointer input and stepping the world. Buttons are assembled by hand, switches come from
 * the scene builder, and dialogs come from the dialog manager with its template. Looks are checked
 * by comparing sprite pointers, and behaviour through counters and lists that the subscribed
 * callbacks fill. Handles to dialogs tell whether a dialog is still alive after a click.
 * Animations are checked at chosen moments of simulated time.
 */
#include "Delvik/UI/WidgetsFixture.h"

#include "Delvik/Systems/Managers/DialogManager.h"
#include "Delvik/UI/Common/Dialogs/Scripts/DialogController.h"
#include "Delvik/UI/Common/Dialogs/Scripts/ShowAnimator.h"

#include "engine/Tween/Tween.h"

#include <gmock/gmock.h>

using namespace Delvik::UI::Common;
using Buttons::Scripts::ButtonController;
using Dialogs::Scripts::DialogController;
using Dialogs::Scripts::ShowAnimator;
using Engine::Sprite;
using Switch::Scripts::SwitchController;
using ::testing::ElementsAre;

namespace {

// Makes a 2 by 2 opaque white sprite. All of them have the same pixels, so the tests tell them
// apart by pointer and the name serves just as a label.
std::shared_ptr<Sprite> Dot(const char* name) {
    const std::uint8_t rgba[16] = {255, 255, 255, 255, 255, 255, 255, 255,
                                   255, 255, 255, 255, 255, 255, 255, 255};
    return Sprite::Create(name, 2, 2, rgba);
}

// A button put together by hand with one sprite per look, so that a test reads which look it shows.
class ButtonTest : public Testing::WidgetsTest {
protected:
    // Builds the button in an order that matters: components and fields first, then the optional
    // hook, then activation, which lets the controller start with everything in place. The hook is
    // the one chance for a test to call the controller before its creation has run.
    ButtonController& MakeButton(bool shimmer, std::function<void(ButtonController&)> beforeCreation = {}) {
        auto& r = Engine::CreateUIObject("Button", canvas->sceneObject());
        r.SetSizeDelta({400, 150});
        auto& o = r.sceneObject();
        // Kept inactive while it is put together, so that the controller does not start before its
        // sprites and child references are set.
        o.SetActive(false);
        o.AddComponent<Engine::Image>();
        o.AddComponent<Engine::Button>();
        auto* row = o.AddComponent<Engine::HorizontalLayoutGroup>();
        // With 20 units of padding below, the row is centred in the remaining 130 of the 150 units
        // of height and rests 10 units above the middle. Clearing the padding on a press is what
        // makes it drop.
        row->SetPadding({0, 0, 0, 20});
        row->SetChildAlignment(Engine::TextAnchor::MiddleCenter);
        // The layout just positions the icon and the title. Their sizes stay as set below, so the
        // row's movement comes from the padding alone.
        row->controlChildWidth = row->controlChildHeight = false;
        row->childForceExpandWidth = row->childForceExpandHeight = false;
        auto& iconRect = Engine::CreateUIObject("Icon", o);
        iconRect.SetSizeDelta({60, 60});
        auto* icon = iconRect.sceneObject().AddComponent<Engine::Image>();
        auto& titleRect = Engine::CreateUIObject("Title", o);
        titleRect.SetSizeDelta({200, 60});
        auto* title = titleRect.sceneObject().AddComponent<Engine::Text>();
        auto& maskRect = Engine::CreateUIObject("Mask", o);
        // The mask is a child of the layout group too. Unless it is ignored, it would be placed as
        // a third item of the row and push the icon and title aside.
        maskRect.sceneObject().AddComponent<Engine::LayoutElement>()->SetIgnoreLayout(true);
        auto* mask = maskRect.sceneObject().AddComponent<Engine::Image>();
        auto* b = o.AddComponent<ButtonController>();
        b->buttonNormal = normal;
        b->buttonPressed = pressed;
        b->buttonDisabled = disabled;
        b->buttonNormalMask = normalMask;
        b->buttonPressedMask = pressedMask;
        b->icon = icon;
        b->title = title;
        b->shimmerMask = mask;
        // The stripe is what the shimmer moves. Without it the field stays unset, and the button
        // has a mask but no sweep.
        if (shimmer) {
            auto& stripe = Engine::CreateUIObject("Stripe", maskRect.sceneObject());
            stripe.SetSizeDelta({80, 150});
            b->shimmerForeground = &stripe;
        }
        // Subscribed before activation and before any input, so no click can be missed.
        b->OnClick.Subscribe([this] { ++clicks; });
        if (beforeCreation) beforeCreation(*b);
        o.SetActive(true);
        world.Step();  // the layout settles
        return *b;
    }
    static Engine::Image& Background(ButtonController& b) {
        return *b.sceneObject().GetComponent<Engine::Image>();
    }
    // The title stands for the whole row, since the layout moves the icon and the title together.
    static float RowY(ButtonController& b) {
        return b.title->sceneObject().GetComponent<Engine::RectTransform>()->anchoredPosition().y;
    }

    std::shared_ptr<Sprite> normal = Dot("normal"), pressed = Dot("pressed"), disabled = Dot("disabled"),
                            normalMask = Dot("normalMask"), pressedMask = Dot("pressedMask");
    int clicks = 0;
};

TEST_F(ButtonTest, PressShowsTheHeldLookAndDropsTheRowAtOnceReleaseRestoresAndAClickIsReported) {
    MakeAudio();
    auto& b = MakeButton(true);
    EXPECT_EQ(Background(b).sprite(), normal);
    const float restY = RowY(b);
    // The point is taken once at rest and used for both the press and the release, so the pointer
    // stays put while the row moves.
    const auto at = CentreOf(b);

    Engine::Input::QueueMouseButton(0, true, at);
    world.Step();
    EXPECT_EQ(Background(b).sprite(), pressed);
    EXPECT_EQ(b.shimmerMask->sprite(), pressedMask);
    EXPECT_EQ(b.sceneObject().GetComponent<Engine::HorizontalLayoutGroup>()->padding().bottom, 0.0f);
    EXPECT_LT(RowY(b), restY);

    Release(at);
    EXPECT_EQ(Background(b).sprite(), normal);
    EXPECT_EQ(b.shimmerMask->sprite(), normalMask);
    EXPECT_FLOAT_EQ(RowY(b), restY);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(Played().empty());  // a working button makes no sound of its own
}

// A redraw (the balance changed, the price is drawn again) while the button is held keeps it pressed;
// a button that went dead while held comes back up on release.
TEST_F(ButtonTest, ARedrawWhileHeldKeepsThePressedLook) {
    MakeAudio();
    auto& b = MakeButton(true);
    const float restY = RowY(b);
    const auto at = CentreOf(b);
    Engine::Input::QueueMouseButton(0, true, at);
    world.Step();
    // The button is already interactable, so this is a plain redraw. It must not put the normal
    // sprite back while the pointer is still down.
    b.SetInteractable(true);
    world.Step();
    EXPECT_EQ(Background(b).sprite(), pressed);
    EXPECT_LT(RowY(b), restY);

    // No step follows before the check, so the disabled look has to be set inside the call itself.
    // The later release lifts the row and restores the mask but reports no click.
    b.SetInteractable(false);
    EXPECT_EQ(Background(b).sprite(), disabled);
    Release(at);
    EXPECT_EQ(Background(b).sprite(), disabled);
    EXPECT_EQ(b.shimmerMask->sprite(), normalMask);
    EXPECT_FLOAT_EQ(RowY(b), restY);
    EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonTest, APressOnADisabledButtonPlaysTheErrorSoundOnceAndChangesNothingElse) {
    MakeAudio();
    auto& b = MakeButton(true);
    b.SetInteractable(false);
    EXPECT_EQ(Background(b).sprite(), disabled);
    EXPECT_EQ(b.title->color(), b.disabledTextColor);
    // Measured after disabling, so the comparison below isolates what the click does.
    const float restY = RowY(b);
    Click(CentreOf(b));
    // A click is a press and a release, and exactly one sound in the list shows that just one of
    // the two plays it.
    EXPECT_THAT(Played(), ElementsAre(SfxName(SfxKey::UiError)));
    EXPECT_EQ(Background(b).sprite(), disabled);
    EXPECT_FLOAT_EQ(RowY(b), restY);
    EXPECT_EQ(clicks, 0);
    // No audio manager in the scene: still no crash, still no click.
    Engine::Destroy(Delvik::Systems::Managers::AudioManager::Instance->sceneObject());
    world.Step();
    Click(CentreOf(b));
    EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonTest, SetInteractableBeforeCreationOnlyRecordsTheFlag) {
    // The hook runs while the button is still inactive. The empty sprite shows that the call drew
    // nothing then, and the checks after activation show that the recorded flag was applied at
    // creation.
    auto& b = MakeButton(true, [this](ButtonController& early) {
        early.SetInteractable(false);
        EXPECT_EQ(early.sceneObject().GetComponent<Engine::Image>()->sprite(), nullptr);
    });
    EXPECT_EQ(Background(b).sprite(), disabled);
    EXPECT_FALSE(b.sceneObject().GetComponent<Engine::Button>()->interactable());
    EXPECT_FALSE(b.IsShimmering());
}

TEST_F(ButtonTest, TheShimmerSweepsLoopsAndIsNotRestartedByASecondEnable) {
    auto& b = MakeButton(true);
    auto& stripe = *b.shimmerForeground;
    ASSERT_TRUE(b.IsShimmering());
    EXPECT_TRUE(b.shimmerMask->sceneObject().activeSelf());
    // The sweep takes 2 s from -80 to 80, so it is at 0 after 1 s and at 80 after 2 s.
    world.StepSeconds(1.0);
    EXPECT_NEAR(stripe.anchoredPosition().x, 0.0f, 3.0f);  // half-way from -80 to 80
    // Enabling an enabled button must leave the running sweep alone. A restart would throw the
    // stripe back to -80.
    b.SetInteractable(true);
    EXPECT_NEAR(stripe.anchoredPosition().x, 0.0f, 3.0f);
    world.StepSeconds(1.0);
    EXPECT_NEAR(stripe.anchoredPosition().x, 80.0f, 3.0f);
    // At 4.5 s the stripe is at -40, a quarter of the 160 units and so 0.5 s into the second
    // sweep. That sweep began at 4 s, which leaves a pause of 2 s.
    world.StepSeconds(2.5);  // the pause, then the next sweep
    EXPECT_NEAR(stripe.anchoredPosition().x, -40.0f, 3.0f);

    b.SetInteractable(false);
    EXPECT_FALSE(b.shimmerMask->sceneObject().activeSelf());
    EXPECT_FALSE(b.IsShimmering());
    // After a real disable the sweep starts over. No time passes before the check, so the stripe
    // must be at its exact starting point.
    b.SetInteractable(true);
    EXPECT_FLOAT_EQ(stripe.anchoredPosition().x, -80.0f);
}

TEST_F(ButtonTest, AButtonWithoutAStripeNeverShimmersButItsMaskFollowsTheLooks) {
    auto& b = MakeButton(false);
    EXPECT_FALSE(b.IsShimmering());
    // The mask has its own normal and pressed sprites, which must change with the button even when
    // nothing is there to sweep.
    const auto at = CentreOf(b);
    Engine::Input::QueueMouseButton(0, true, at);
    world.Step();
    EXPECT_EQ(b.shimmerMask->sprite(), pressedMask);
    Release(at);
    EXPECT_EQ(b.shimmerMask->sprite(), normalMask);
}

TEST_F(ButtonTest, SetIconShowsTheIconForASpriteAndHidesItForNone) {
    auto& b = MakeButton(false);
    // The icon's object is switched off as a whole, which also takes it out of the row. A later
    // sprite has to switch it on again.
    b.SetIcon(nullptr);
    EXPECT_FALSE(b.icon->sceneObject().activeSelf());
    b.SetIcon(normal);
    EXPECT_TRUE(b.icon->sceneObject().activeSelf());
    EXPECT_EQ(b.icon->sprite(), normal);
    b.SetTitle("Go");
    EXPECT_EQ(b.title->text(), "Go");
}

TEST_F(ButtonTest, DestroyingAShimmeringButtonEndsItsSweep) {
    auto& b = MakeButton(true);
    // The count covers all running tweens, so the test compares it with the value before the
    // destruction instead of expecting zero.
    const int before = Engine::Tweens::ActiveCount();
    Engine::Destroy(b.sceneObject());
    world.Step();
    EXPECT_LT(Engine::Tweens::ActiveCount(), before);
}

class SwitchTest : public Testing::WidgetsTest {
protected:
    // The subscription is made after the build, so the events list holds changes made by the test
    // and not anything raised while the initial state was set.
    SwitchController& MakeSwitch(bool on) {
        auto& s = Delvik::Scene::BuildSwitch(canvas->sceneObject(), "Switch", on);
        s.OnToggle.Subscribe([this](bool v) { events.push_back(v); });
        world.Step();
        return s;
    }
    static bool ShowsOn(SwitchController& s) {
        // The switch shows one of two sprites, so the shown state is read from the image. This
        // catches a flag that changed without a redraw.
        return s.sceneObject().GetComponent<Engine::Image>()->sprite() == s.imageOn;
    }
    std::vector<bool> events;
};

TEST_F(SwitchTest, SetStateRaisesOnlyForANewValueAndOnlyWhenAskedToNotify) {
    struct Case {
        bool initial, newState, notify;
        std::vector<bool> events;
    };
    // Each row gives the initial state, the new state, the notify flag and the expected events.
    // For example, off to on with notify expects a single true, while the same change without
    // notify expects an empty list but still the new look.
    const Case cases[] = {
        {false, false, true, {}},                            // the current value: nothing, also with notify
        {true, true, true, {}},   {false, true, false, {}},  // redrawn without an event
        {true, false, false, {}}, {false, true, true, {true}}, {true, false, true, {false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.initial << " -> " << c.newState << " notify " << c.notify);
        events.clear();
        auto& s = MakeSwitch(c.initial);
        EXPECT_EQ(ShowsOn(s), c.initial);
        s.SetState(c.newState, c.notify);
        EXPECT_EQ(s.isOn, c.newState);
        EXPECT_EQ(ShowsOn(s), c.newState);
        EXPECT_EQ(events, c.events);
        // Each row gets a fresh switch, and the old one is removed first so that they do not pile
        // up on the canvas.
        Engine::Destroy(s.sceneObject());
        world.Step();
    }
}

TEST_F(SwitchTest, AClickTogglesAndReportsTheNewState) {
    auto& s = MakeSwitch(false);
    Click(CentreOf(s));
    EXPECT_TRUE(s.isOn);
    EXPECT_TRUE(ShowsOn(s));
    Click(CentreOf(s));
    EXPECT_THAT(events, ElementsAre(true, false));
    EXPECT_FALSE(ShowsOn(s));
}

// Dialogs as the game makes them: from the dialog template, through the dialog manager.
class DialogTest : public Testing::WidgetsTest {
protected:
    DialogTest() {
        MakeAudio();
        // The manager needs its template and parent before the first Make, which reaches it
        // through the static Instance.
        auto* manager = world.scene()
                            .CreateObject("DialogManager")
                            .AddComponent<Delvik::Systems::Managers::DialogManager>();
        manager->dialogPrefab = Engine::Templates::Load(Delvik::Scene::DialogTemplate);
        manager->dialogsParent = &canvas->sceneObject();
    }
    // Returned as a handle rather than a reference, because a handle turns false once its dialog
    // is destroyed and the tests check for exactly that.
    Engine::Handle<DialogController> Make() {
        return Delvik::Systems::Managers::DialogManager::Instance->CreateDialog();
    }
    // Shown, popped in, and its close button bound.
    void ShowAndSettle(DialogController& d) {
        d.Show();
        world.StepSeconds(1.0);
    }
    std::vector<std::string> calls;
};

TEST_F(DialogTest, SettersChainOnTheSameHiddenDialogAndShowSoundsThenActivates) {
    auto d = Make();
    ASSERT_TRUE(d);
    auto icon = Dot("icon");
    auto& same = d->SetTitle("Title").SetBody("Body").SetIcon(icon).SetAction("Go", nullptr, [] {});
    // The setters must return the dialog itself. A returned copy would take the later settings in
    // the chain and leave the real dialog without them.
    EXPECT_EQ(&same, d.Get());
    EXPECT_FALSE(d->sceneObject().activeInHierarchy());
    EXPECT_EQ(d->title->text(), "Title");
    EXPECT_EQ(d->body->text(), "Body");
    EXPECT_EQ(d->icon->sprite(), icon);
    EXPECT_EQ(d->action->title->text(), "Go");
    // Checked before Show, so the sound heard afterwards can come from nothing but Show.
    EXPECT_TRUE(Played().empty());
    d->Show();
    EXPECT_THAT(Played(), ElementsAre(SfxName(SfxKey::UiDialogShow)));
    EXPECT_TRUE(d->sceneObject().activeInHierarchy());
}

TEST_F(DialogTest, TheCloseButtonRunsTheCancelCallbackThenDestroysTheDialogWithoutTheAction) {
    for (bool withCancel : {true, false}) {
        SCOPED_TRACE(withCancel ? "with a cancel callback" : "without one");
        calls.clear();
        auto d = Make();
        d->SetAction("Go", nullptr, [this] { calls.push_back("action"); });
        if (withCancel) {
            // The callback holds its own handle and looks at the dialog while it runs. The handle
            // is tested first, because a dialog destroyed too early could not be asked whether it
            // is active.
            Engine::Handle<DialogController> h = d;
            d->SetOnCanceled([this, h] {
                calls.push_back(h && h->sceneObject().activeInHierarchy() ? "cancel while open"
                                                                          : "cancel late");
            });
        }
        ShowAndSettle(*d);
        Click(CentreOf(*d->close));
        EXPECT_EQ(calls,
                  withCancel ? std::vector<std::string>{"cancel while open"} : std::vector<std::string>{});
        EXPECT_FALSE(d);
    }
}

TEST_F(DialogTest, AThrowingCancelCallbackIsLoggedAndTheDialogStillCloses) {
    auto d = Make();
    // The exception must not stop the closing. Its text has to reach the log and the handle still
    // has to turn false.
    d->SetOnCanceled([] { throw std::runtime_error("broken screen"); });
    ShowAndSettle(*d);
    Click(CentreOf(*d->close));
    EXPECT_FALSE(d);
    EXPECT_TRUE(world.log().Contains("broken screen"));
}

TEST_F(DialogTest, SetActionTwiceAddsBothCallbacksAndTheActionDoesNotCloseTheDialog) {
    auto d = Make();
    d->SetAction("One", nullptr, [this] { calls.push_back("one"); });
    // A second call replaces the title but adds its callback to the first, so one click runs both
    // in the order they were added. Code that sets an action again on the same dialog has to
    // expect this.
    d->SetAction("Two", nullptr, [this] { calls.push_back("two"); });
    ShowAndSettle(*d);
    Click(CentreOf(*d->action));
    EXPECT_THAT(calls, ElementsAre("one", "two"));
    EXPECT_TRUE(d);
    EXPECT_EQ(d->action->title->text(), "Two");
}

TEST_F(DialogTest, NoActionIconHidesTheActionsIconButNoDialogIconKeepsTheIconShown) {
    auto d = Make();
    // The same null is treated in two ways: the action's icon object is switched off, while the
    // dialog's own icon stays active with no sprite. The empty callback is allowed as well.
    d->SetIcon(nullptr).SetAction("Go", nullptr, {});
    ShowAndSettle(*d);
    EXPECT_FALSE(d->action->icon->sceneObject().activeSelf());
    EXPECT_TRUE(d->icon->sceneObject().activeInHierarchy());
    EXPECT_EQ(d->icon->sprite(), nullptr);

    auto e = Make();
    e->SetAction("Go", Dot("coin"), {});
    ShowAndSettle(*e);
    EXPECT_TRUE(e->action->icon->sceneObject().activeInHierarchy());
}

TEST_F(DialogTest, ShowAnimatorPopsInOnEveryEnableAndNeverKeepsTwoPulses) {
    auto& r = Engine::CreateUIObject("Popup", canvas->sceneObject());
    auto& o = r.sceneObject();
    o.SetActive(false);
    auto* group = o.AddComponent<Engine::CanvasGroup>();
    auto* animator = o.AddComponent<ShowAnimator>();
    // Set while the object is inactive, so that the first enable already sees it.
    animator->pulse = true;
    o.SetActive(true);
    // No step has run yet, so enabling itself must set the starting values. Otherwise the popup
    // would flash at full size for a frame.
    EXPECT_EQ(group->alpha(), 0.0f);
    EXPECT_FLOAT_EQ(r.localScale().x, 0.4f);
    world.StepSeconds(0.75);
    EXPECT_NEAR(group->alpha(), 1.0f, 1e-4f);
    // Taken once the pop-in has settled, with the pulse running. A pulse left over from before the
    // second enable would make the later count higher.
    const int tweens = Engine::Tweens::ActiveCount();

    o.SetActive(false);
    o.SetActive(true);
    EXPECT_EQ(group->alpha(), 0.0f);
    EXPECT_FLOAT_EQ(r.localScale().x, 0.4f);
    world.StepSeconds(0.75);
    EXPECT_EQ(Engine::Tweens::ActiveCount(), tweens);
    // One pulse: it reaches its top after a second and not beyond.
    float top = 0.0f;
    for (int i = 0; i < 90; ++i) {
        world.Step();
        top = std::max(top, r.localScale().x);
    }
    EXPECT_NEAR(top, 1.1f, 0.01f);
}

}  // namespace
