/*
 * Builds the shared widgets and the managers object, and registers the templates for the dialog
 * and the floating text. Most widgets go through Assemble: the object is switched off, its
 * children and components are added, the controller's fields are filled, and switching it on wakes
 * the components with those fields in place. The controller pointer is set inside the lambda,
 * which Assemble runs before it returns, so the reference handed back is valid. BuildManagers and
 * BuildFloatingLabel load templates into prefab fields and create no dialog or label themselves.
 */
#include "Delvik/Scene/Widgets.h"

#include "Delvik/Scene/UiParts.h"

#include "Delvik/Systems/Managers/DialogManager.h"
#include "Delvik/Systems/Managers/GameManager.h"
#include "Delvik/Systems/Managers/VibrationManager.h"
#include "Delvik/UI/Common/Dialogs/Scripts/DialogController.h"
#include "Delvik/UI/Common/Dialogs/Scripts/ShowAnimator.h"
#include "Delvik/UI/HUD/Scripts/BoosterTimerAnimator.h"
#include "Delvik/UI/HUD/Scripts/ProgressController.h"

#include "engine/Audio/AudioSource.h"
#include "engine/Core/SceneObject.h"
#include "engine/Core/Template.h"
#include "engine/UI/Button.h"
#include "engine/UI/Graphic.h"
#include "engine/UI/Layout.h"
#include "engine/UI/LocalizedText.h"
#include "engine/UI/Text.h"

#include <utility>

namespace Delvik::Scene {
namespace {

using namespace Engine;
using Systems::Managers::SfxKey;
using UI::Common::Buttons::Scripts::ButtonController;

// Fills the window from the top down: ribbon, icon slot, body text, action button. The title and
// body captions get no term, so their text has to be set through the controller's fields.
void BuildDialog(SceneObject& root) {
    auto& rect = *root.AddComponent<RectTransform>();
    rect.Stretch();
    // The dim backdrop keeps taps off the game while the dialog is up.
    auto* dim = root.AddComponent<Image>();
    dim->SetColor({Style::Night.r, Style::Night.g, Style::Night.b, Style::DialogDim});
    // First after the backdrop: it hides the dialog before anything below it wakes.
    auto* dialog = root.AddComponent<UI::Common::Dialogs::Scripts::DialogController>();

    auto& window =
        Node(root, "Window", {.anchors = Anchor::Centre, .position = {0, -50}, .size = {920, 860}});
    window.sceneObject().AddComponent<CanvasGroup>();
    window.sceneObject().AddComponent<UI::Common::Dialogs::Scripts::ShowAnimator>();
    Picture(window, "UI/Panels/Panel", true, true);

    auto& ribbon = Node(window.sceneObject(), "Ribbon",
                        {.anchors = Anchor::Top, .position = {0, -20}, .size = {700, 140}});
    Picture(ribbon, "UI/Panels/Ribbon", true);
    // The anchors span the whole ribbon, so the size is relative: -40 makes the title 660 units
    // wide on the 700-unit ribbon.
    auto& titleRect =
        Node(ribbon.sceneObject(), "Title", {.anchors = Anchor::Fill, .position = {0, 6}, .size = {-40, 0}});
    auto& title = Caption(titleRect, Style::DialogTitle);

    auto& glow = Node(window.sceneObject(), "IconSlot",
                      {.anchors = Anchor::Top, .position = {0, -250}, .size = {250, 250}});
    Picture(glow, "UI/Panels/Slot", true);
    auto& icon = Node(glow.sceneObject(), "Icon", {.anchors = Anchor::Centre, .size = {190, 190}});
    Picture(icon, "UI/Icons/Diamond", false);

    auto& bodyRect = CreateUIObject("Body", window.sceneObject());
    bodyRect.SetAnchors({0, 0}, {1, 1});
    // These insets from the window's edges leave the body 780 x 230. The top inset of 400 clears
    // the icon slot, which ends at 250 + 125 = 375, and the bottom one of 230 clears the action
    // button, whose top is at 60 + 150 = 210. Moving either part means changing its inset.
    bodyRect.SetOffsetMin({70, 230});
    bodyRect.SetOffsetMax({-70, -400});
    auto& body = Caption(bodyRect, Style::DialogBody);

    auto& actionSlot =
        Node(window.sceneObject(), "ActionSlot",
             {.anchors = Anchor::Bottom, .pivot = Pivot::Bottom, .position = {0, 60}, .size = {600, 150}});
    // The size repeats the slot's because the caption, icon and spacing are worked out from it.
    // Stretch then ties the button to the slot but rescales nothing inside.
    auto& action = BuildButton(actionSlot.sceneObject(), "Action", "Green", {600, 150}, true);
    action.sceneObject().GetComponent<RectTransform>()->Stretch();

    auto& closeRect = Node(window.sceneObject(), "Close",
                           {.anchors = Anchor::TopRight, .position = {-26, -26}, .size = {120, 120}});
    Picture(closeRect, "UI/Icons/Close", false, true);
    auto* close = closeRect.sceneObject().AddComponent<Button>();

    dialog->title = &title;
    dialog->body = &body;
    dialog->action = &action;
    dialog->icon = icon.sceneObject().GetComponent<Image>();
    dialog->close = close;
}

// The icon is 96 units wide and the text starts at 106, which leaves a gap of 10 and 234 units of
// the 340 for the text.
void BuildFloatingText(SceneObject& root) {
    auto& rect = *root.AddComponent<RectTransform>();
    // Anchored to the parent's bottom-left corner, so the label's position is an offset from
    // there.
    rect.SetAnchors({0, 0}, {0, 0});
    rect.SetSizeDelta({340, 110});
    auto& icon = Node(root, "Icon", {.anchors = Anchor::Left, .pivot = Pivot::Left, .size = {96, 96}});
    Picture(icon, "UI/Icons/Gold", false);
    auto& textRect = CreateUIObject("Text", root);
    textRect.SetAnchors({0, 0}, {1, 1});
    textRect.SetOffsetMin({106, 0});
    textRect.SetOffsetMax({0, 0});
    Caption(textRect, Style::FloatingReward);
}

}  // namespace

// Canvases built here share one reference resolution, so a size in a Box means the same on each of
// them. sortingOrder decides which canvas is drawn over another.
Canvas& BuildCanvas(Engine::Scene& scene, const std::string& name, int sortingOrder) {
    auto& object = scene.CreateObject(name);
    auto* canvas = object.AddComponent<Canvas>();
    canvas->sortingOrder = sortingOrder;
    auto* scaler = object.AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = Style::ReferenceResolution;
    // A screen narrower than the reference keeps the reference's width: nothing is cut at the sides.
    scaler->screenMatchMode = CanvasScaler::ScreenMatchMode::Expand;
    return *canvas;
}

// The height is the measure for most of the content: at 150 the side padding is 22.5, the spacing
// 12, the icon 78 and the caption 51, shrinking to 30 at the least. Resizing the rectangle later
// does not redo these, so pass the final height. colour becomes part of the sprite paths, so it
// has to name a button picture that also has a Pressed version.
ButtonController& BuildButton(SceneObject& parent, const std::string& name, const std::string& colour,
                              glm::vec2 size, bool shimmer) {
    auto& r = CreateUIObject(name, parent);
    r.SetSizeDelta(size);
    ButtonController* controller = nullptr;
    Assemble(r.sceneObject(), [&](SceneObject& o) {
        Picture(r, "UI/Buttons/Button" + colour, true, true);
        o.AddComponent<Button>();
        auto* row = o.AddComponent<HorizontalLayoutGroup>();
        // The bottom padding lifts the content off the button's lip; a press drops it.
        // Side padding and spacing scale with the height, so that a small price button keeps room.
        const float side = size.y * 0.15f;
        // Unlike the other values, the bottom padding is a fixed 14 whatever the height.
        row->SetPadding({side, side, 0, 14});
        row->SetSpacing(size.y * 0.08f);
        row->SetChildAlignment(TextAnchor::MiddleCenter);
        // The row sizes the widths: the caption takes what the icon leaves and shrinks its text to fit.
        row->controlChildWidth = true;
        // The row leaves heights alone, so those given in the size deltas below are the ones used.
        row->controlChildHeight = false;
        row->childForceExpandWidth = row->childForceExpandHeight = false;

        auto& iconRect = CreateUIObject("Icon", o);
        const float iconSide = size.y * 0.52f;
        iconRect.SetSizeDelta({iconSide, iconSide});
        auto* iconSize = iconRect.sceneObject().AddComponent<LayoutElement>();
        // Equal minimum and preferred widths keep the icon at its size when the caption is long;
        // the caption gives way instead.
        iconSize->SetMinSize({iconSide, -1});
        iconSize->SetPreferredSize({iconSide, -1});
        auto& icon = Picture(iconRect, "UI/Icons/Gold", false);
        // Hidden at first, so that a button with text alone gives the icon's room to the caption.
        // The controller's icon field points at it for the buttons that show one.
        iconRect.sceneObject().SetActive(false);

        auto& captionRect = CreateUIObject("Caption", o);
        // The row replaces the width of 100, while the height stays: 75 on a 150-unit button.
        captionRect.SetSizeDelta({100, size.y * 0.5f});
        auto& caption = Caption(captionRect, {.size = size.y * Style::ButtonCaptionScale,
                                              .colour = Style::Cream,
                                              .outline = Style::ButtonCaptionOutline,
                                              .outlineColour = Style::ButtonOutline(colour),
                                              .minSize = size.y * Style::ButtonCaptionMinScale});

        auto& mask = CreateUIObject("ShimmerMask", o);
        mask.Stretch();
        // Without this the row would take the mask for another item and place it next to the
        // caption instead of over the whole button.
        mask.sceneObject().AddComponent<LayoutElement>()->SetIgnoreLayout(true);
        auto& maskShape = Picture(mask, "UI/Buttons/ButtonMask", true);
        // The shape clips what lies under it without being drawn; otherwise it would show on top
        // of the button.
        mask.sceneObject().AddComponent<Mask>()->SetShowMaskGraphic(false);
        // Stays null without a shimmer, and shimmerForeground is then not set below. The mask is
        // built in both cases because the controller is given it in both.
        Image* stripe = nullptr;
        if (shimmer) {
            // The anchors span the mask's height, so 0 beyond that span makes the stripe as tall
            // as the mask. Its width is 90 on a 150-unit button.
            auto& s = Node(mask.sceneObject(), "Shimmer",
                           {.anchors = Anchor::VerticalCentre, .size = {size.y * 0.6f, 0}});
            stripe = &Picture(s, "UI/Effects/Shimmer", false);
            // Picture keeps the aspect of an unsliced sprite, which would stop the stripe from
            // filling its rectangle.
            stripe->SetPreserveAspect(false);
        }

        controller = o.AddComponent<ButtonController>();
        controller->buttonNormal = Sprite::Load("UI/Buttons/Button" + colour);
        controller->buttonPressed = Sprite::Load("UI/Buttons/Button" + colour + "Pressed");
        // The disabled picture is grey for all colours, so a Grey button has the same normal and
        // disabled sprites and differs in its text colour.
        controller->buttonDisabled = Sprite::Load("UI/Buttons/ButtonGrey");
        controller->buttonNormalMask = Sprite::Load("UI/Buttons/ButtonMask");
        controller->buttonPressedMask = Sprite::Load("UI/Buttons/ButtonMaskPressed");
        controller->icon = &icon;
        controller->title = &caption;
        controller->shimmerMask = &maskShape;
        if (stripe) controller->shimmerForeground = &stripe->rectTransform();
        controller->enabledTextColor = Style::Cream;
        controller->disabledTextColor = Style::DisabledText;
    });
    return *controller;
}

// The on flag picks both the first picture and isOn, so the two agree when the controller wakes.
// The size is a default that a caller can replace with Place, as the settings rows do.
UI::Common::Switch::Scripts::SwitchController& BuildSwitch(SceneObject& parent, const std::string& name,
                                                           bool on) {
    auto& r = CreateUIObject(name, parent);
    r.SetSizeDelta({200, 100});
    UI::Common::Switch::Scripts::SwitchController* controller = nullptr;
    Assemble(r.sceneObject(), [&](SceneObject& o) {
        Picture(r, on ? "UI/Switch/On" : "UI/Switch/Off", false, true);
        o.AddComponent<Button>();
        controller = o.AddComponent<UI::Common::Switch::Scripts::SwitchController>();
        controller->imageOn = Sprite::Load("UI/Switch/On");
        controller->imageOff = Sprite::Load("UI/Switch/Off");
        controller->isOn = on;
    });
    return *controller;
}

// The banner starts out of view: with its left edge at -300 and a width of 250, its right edge is
// 50 units left of the hud.
UI::HUD::Scripts::BoosterTimerController& BuildBoosterBanner(SceneObject& hud, float y) {
    auto& r = Node(
        hud, "BoosterBanner",
        {.anchors = Anchor::TopLeft, .pivot = Pivot::TopLeft, .position = {-300, y}, .size = {250, 340}});
    UI::HUD::Scripts::BoosterTimerController* controller = nullptr;
    Assemble(r.sceneObject(), [&](SceneObject& o) {
        // This object has no picture of its own; the container and the chest below are the parts
        // that take the pointer.
        o.AddComponent<Button>();

        // The pivot is at the bottom, so the growth from 130 to 260 given to the animator goes
        // upwards. The chest's lower edge is 340 - 95 - 85 = 160 units up, which clears the closed
        // container by 30 and is overlapped by the open one.
        auto& container =
            Node(o, "Container", {.anchors = Anchor::Bottom, .pivot = Pivot::Bottom, .size = {236, 130}});
        Picture(container, "UI/Panels/PanelDark", true, true);
        auto& label = Node(container.sceneObject(), "Label",
                           {.anchors = Anchor::BottomEdge, .position = {0, 92}, .size = {-20, 60}});
        Caption(label, Style::BannerLabel, "key_booster_banner_label");

        auto& bar =
            Node(container.sceneObject(), "Countdown",
                 {.anchors = Anchor::Bottom, .pivot = Pivot::Bottom, .position = {0, 22}, .size = {196, 36}});
        Picture(bar, "UI/Bars/BarBack", true);
        // Pinned to the bar's left edge with a left pivot, so narrowing it empties the bar from
        // the right. 196 is the full width and has to match the bar's own.
        auto& fill = Node(bar.sceneObject(), "Fill",
                          {.anchors = Anchor::LeftEdge, .pivot = Pivot::Left, .size = {196, 0}});
        Picture(fill, "UI/Bars/BarFill", true);
        auto* progress = bar.sceneObject().AddComponent<UI::HUD::Scripts::ProgressController>();
        progress->progressBar = &fill.sceneObject();

        auto& chest = Node(o, "Chest", {.anchors = Anchor::Top, .position = {0, -95}, .size = {170, 170}});
        Picture(chest, "Blocks/Textures/chest", false, true);

        controller = o.AddComponent<UI::HUD::Scripts::BoosterTimerController>();
        controller->countdownProgress = progress;
        auto* animator = o.AddComponent<UI::HUD::Scripts::BoosterTimerAnimator>();
        animator->container = &container;
        animator->chestContainer = &chest;
        animator->label = &label;
        // Repeats the position in the Box above. Change the two together, or the banner jumps when
        // the animation starts.
        animator->startPosition = {-300, y};
        animator->targetPosition = {28, y};
        animator->containerStartHeight = 130;
        animator->containerEndHeight = 260;
    });
    return *controller;
}

// The panel's pointer flag stays off, so the countdown does not block taps on what lies beneath
// it.
UI::Ads::Scripts::AdvCountdownTimerController& BuildAdvCountdown(SceneObject& canvas) {
    auto& r = Node(canvas, "AdvCountdown",
                   {.anchors = Anchor::Top, .pivot = Pivot::Top, .position = {0, -250}, .size = {600, 150}});
    UI::Ads::Scripts::AdvCountdownTimerController* controller = nullptr;
    Assemble(r.sceneObject(), [&](SceneObject& o) {
        Picture(r, "UI/Panels/PanelDark", true);
        auto& textRect = Node(o, "Timer", {.anchors = Anchor::Fill, .position = {0, 4}, .size = {-40, 0}});
        auto& text = Caption(textRect, Style::Countdown);
        controller = o.AddComponent<UI::Ads::Scripts::AdvCountdownTimerController>();
        controller->timer = &text;
    });
    return *controller;
}

// Builds the same countdown and places it anew after it has woken. The text spans the panel less
// 40 units, so it follows the change from 560 to 400 wide without being touched; its font settings
// stay the same.
UI::Ads::Scripts::AdvCountdownTimerController& BuildGameCountdown(SceneObject& hud) {
    auto& countdown = BuildAdvCountdown(hud);
    Place(*countdown.sceneObject().GetComponent<RectTransform>(),
          {.anchors = Anchor::Top, .pivot = Pivot::Top, .position = {-30, -290}, .size = {440, 130}});
    return countdown;
}

// The object covers the canvas but has no picture. It holds the floating text template together
// with the two icons, all loaded once here.
UI::Effects::FloatingLabel::Scripts::FloatingLabel& BuildFloatingLabel(SceneObject& canvas) {
    auto& r = CreateUIObject("FloatingLabels", canvas);
    r.Stretch();
    UI::Effects::FloatingLabel::Scripts::FloatingLabel* labels = nullptr;
    Assemble(r.sceneObject(), [&](SceneObject& o) {
        labels = o.AddComponent<UI::Effects::FloatingLabel::Scripts::FloatingLabel>();
        labels->floatingTextPrefab = Templates::Load(FloatingTextTemplate);
        labels->goldIcon = Sprite::Load("UI/Icons/Gold");
        labels->diamondIcon = Sprite::Load("UI/Icons/Diamond");
        labels->offset = {0.0f, 40.0f, 0.0f};
    });
    return *labels;
}

// Nothing on the object wakes before the sources, clip lists and dialog fields are filled, so a
// manager can rely on them from the start. The dialog manager keeps a pointer to dialogsParent,
// which therefore has to live as long as dialogs are shown.
SceneObject& BuildManagers(Engine::Scene& scene, SceneObject& dialogsParent) {
    auto& managers = scene.CreateObject("Managers");
    return Assemble(managers, [&](SceneObject& o) {
        o.AddComponent<Systems::Managers::GameManager>();
        // Effects and music each get a child object with its own source, so a setting such as loop
        // on one does not touch the other.
        auto* sfxSource = scene.CreateObject("Sfx", &o).AddComponent<AudioSource>();
        auto* musicSource = scene.CreateObject("Music", &o).AddComponent<AudioSource>();
        musicSource->loop = false;  // the playlist moves on by itself
        auto* audio = o.AddComponent<Systems::Managers::AudioManager>();
        const std::pair<SfxKey, const char*> effects[] = {
            {SfxKey::Click, "Click"},
            {SfxKey::Anvil, "Anvil"},
            {SfxKey::Shovel, "Shovel"},
            {SfxKey::TNT, "TNT"},
            {SfxKey::UiClick, "UiClick"},
            {SfxKey::UiCollectGold, "UiCollectGold"},
            {SfxKey::UiCollectDiamonds, "UiCollectDiamonds"},
            {SfxKey::UiError, "UiError"},
            {SfxKey::UiItemPurchase, "UiItemPurchase"},
            {SfxKey::UiDialogShow, "UiDialogShow"},
        };
        // An effect whose clip fails to load still gets an entry, with an empty clip list, so a
        // key can be present with nothing to play.
        for (const auto& [key, clip] : effects) {
            Systems::Managers::AudioManager::Sfx entry{key, {}};
            if (auto c = AudioClip::Load(std::string("Audio/Sfx/") + clip))
                entry.clips.push_back(std::move(c));
            audio->sfxClips.push_back(std::move(entry));
        }
        // A track that fails to load is left out, so the playlist can hold two tracks, one or
        // none, in this order.
        for (const char* track : {"Audio/Music/Track1", "Audio/Music/Track2"}) {
            if (auto c = AudioClip::Load(track)) audio->musicTracks.push_back(std::move(c));
        }
        audio->sfxAudioSource = sfxSource;
        audio->musicAudioSource = musicSource;
        audio->musicVolume = 0.5f;
        o.AddComponent<Systems::Managers::VibrationManager>();
        auto* dialogs = o.AddComponent<Systems::Managers::DialogManager>();
        // This stores the template itself; no dialog exists yet at this point.
        dialogs->dialogPrefab = Templates::Load(DialogTemplate);
        dialogs->dialogsParent = &dialogsParent;
    });
}

}  // namespace Delvik::Scene

// Templates are found by path, so this one has to agree with the DialogTemplate constant that
// BuildManagers loads.
ENGINE_TEMPLATE(dialog, "UI/Prefabs/Dialog") {
    Delvik::Scene::BuildDialog(root);
}
// The same holds here for FloatingTextTemplate, which BuildFloatingLabel loads.
ENGINE_TEMPLATE(floatingText, "UI/Prefabs/FloatingText") {
    Delvik::Scene::BuildFloatingText(root);
}
