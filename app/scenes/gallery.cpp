// The UI gallery (--scene gallery): every kind of widget the game's screens are made of, on one
// portrait screen: a heads-up bar, buttons, switches, a 9-sliced panel with text in three languages,
// a layout row of icons, a scroll list and a dialog, with the tweens that bring them to life.
#include "engine/Core/Scene.h"
#include "engine/Core/SceneCatalog.h"
#include "engine/Core/SceneObject.h"
#include "engine/Localization/Localization.h"
#include "engine/Tween/Tween.h"
#include "engine/UI/Button.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/Graphic.h"
#include "engine/UI/Layout.h"
#include "engine/UI/LocalizedText.h"
#include "engine/UI/ScrollRect.h"
#include "engine/UI/Text.h"

#include <string>

namespace {

using namespace Engine;

const glm::vec4 Ink{0.17f, 0.11f, 0.08f, 1.0f};
const glm::vec4 Cream{1.0f, 0.97f, 0.9f, 1.0f};

// Anchors are fractions of the parent, with y counted upwards, and the size is added to the span
// between them. Equal anchors therefore make it the plain size, while {0, 1} to {1, 1} with a
// width of -32 under a parent 1080 wide gives 1048. The position moves the pivot away from the
// anchors.
RectTransform& Node(SceneObject& parent, const std::string& name, glm::vec2 anchorMin, glm::vec2 anchorMax,
                    glm::vec2 pivot, glm::vec2 position, glm::vec2 size) {
    auto& r = CreateUIObject(name, parent);
    r.SetAnchors(anchorMin, anchorMax);
    r.SetPivot(pivot);
    r.SetAnchoredPosition(position);
    r.SetSizeDelta(size);
    return r;
}

// One flag settles two things: a sliced sprite may stretch freely, a plain one keeps its
// proportions. Callers that need another mix, such as the backdrop, change the returned image
// afterwards.
Image* Picture(RectTransform& r, const std::string& sprite, bool sliced = false) {
    auto* image = r.sceneObject().AddComponent<Image>();
    image->SetSprite(Sprite::Load(sprite));
    image->type = sliced ? Image::Type::Sliced : Image::Type::Simple;
    image->preserveAspect = !sliced;
    return image;
}

// The label is stretched over its parent, so the node it is put in sets its box. It takes no
// pointer hits, which leaves them to the graphic behind. An outline also brings a shadow: width 3
// drops it by 4.5.
Text* Label(SceneObject& parent, const std::string& text, float size, glm::vec4 color, TextAnchor align,
            bool bold = false, float outline = 0.0f, glm::vec4 outlineColor = Ink) {
    auto& r = CreateUIObject("Label", parent);
    r.Stretch();
    auto* t = r.sceneObject().AddComponent<Text>();
    t->SetText(text);
    t->SetFontSize(size);
    t->SetColor(color);
    t->SetAlignment(align);
    t->SetBold(bold);
    t->raycastTarget = false;
    t->outlineWidth = outline;
    t->outlineColor = outlineColor;
    if (outline > 0.0f) t->shadowOffset = {0.0f, -outline * 1.5f};
    return t;
}

// Builds the label empty and gives the key to a LocalizedText on the same object. Words or numbers
// that are already final go to Label directly.
Text* Term(SceneObject& parent, const std::string& term, float size, glm::vec4 color, TextAnchor align,
           bool bold = false, float outline = 0.0f, glm::vec4 outlineColor = Ink) {
    auto* t = Label(parent, "", size, color, align, bold, outline, outlineColor);
    t->sceneObject().AddComponent<LocalizedText>()->SetTerm(term);
    return t;
}

// A game button: a sliced face, a content row (icon and caption) and a shimmer sweeping across it.
Button& GameButton(SceneObject& parent, const std::string& name, const std::string& colour,
                   const std::string& term, const std::string& caption, const std::string& icon,
                   glm::vec4 outline, bool shimmer) {
    auto& r = CreateUIObject(name, parent);
    Picture(r, "UI/Buttons/Button" + colour, true);
    auto* button = r.sceneObject().AddComponent<Button>();
    auto* row = r.sceneObject().AddComponent<HorizontalLayoutGroup>();
    row->SetPadding({24, 24, 0, 10});
    row->SetSpacing(10);
    row->SetChildAlignment(TextAnchor::MiddleCenter);
    // The group only places the icon and caption, which keep their own sizes. Forced expansion
    // would spread them apart instead of holding them together in the middle.
    row->controlChildWidth = row->controlChildHeight = false;
    row->childForceExpandWidth = row->childForceExpandHeight = false;
    if (!icon.empty()) {
        auto& i = CreateUIObject("Icon", r.sceneObject());
        i.SetSizeDelta({64, 64});
        Picture(i, icon)->raycastTarget = false;
    }
    auto& caption_ = CreateUIObject("Caption", r.sceneObject());
    auto* t = caption_.sceneObject().AddComponent<Text>();
    // A key wins over the caption, which is then ignored, so callers fill in one and leave the
    // other empty: a key for Play, "250" for a price.
    if (!term.empty())
        caption_.sceneObject().AddComponent<LocalizedText>()->SetTerm(term);
    else
        t->SetText(caption);
    t->SetFontSize(46);
    t->SetBold(true);
    t->SetWrap(false);
    t->SetAlignment(TextAnchor::MiddleCenter);
    t->outlineWidth = 3.0f;
    t->outlineColor = outline;
    t->shadowOffset = {0.0f, -4.0f};
    t->shadowColor = {outline.r, outline.g, outline.b, 0.8f};
    t->raycastTarget = false;
    // Only the width follows the text, so the 100 set below is a starting value while the 70 stays
    // as the height.
    caption_.sceneObject().AddComponent<ContentSizeFitter>()->horizontalFit =
        ContentSizeFitter::FitMode::PreferredSize;
    caption_.SetSizeDelta({100, 70});
    if (shimmer) {
        auto& mask = CreateUIObject("ShimmerMask", r.sceneObject());
        mask.Stretch();
        // The button's row would otherwise give the mask a slot beside the caption; outside the
        // layout it can cover the whole face.
        mask.sceneObject().AddComponent<LayoutElement>()->SetIgnoreLayout(true);
        auto* shape = Picture(mask, "UI/Buttons/ButtonMask", true);
        shape->raycastTarget = false;
        // Clips the moving stripe to the button's shape without drawing the shape itself over the
        // face.
        mask.sceneObject().AddComponent<Mask>()->showMaskGraphic = false;
        auto& stripe =
            Node(mask.sceneObject(), "Shimmer", {0.5f, 0}, {0.5f, 1}, {0.5f, 0.5f}, {-200, 0}, {90, 0});
        Picture(stripe, "UI/Effects/Shimmer", true)->raycastTarget = false;
        // Neither mix that Picture offers fits the stripe: it has to stretch to the button's
        // height as one piece, so the type goes back to Simple while the proportions stay free.
        stripe.sceneObject().GetComponent<Image>()->type = Image::Type::Simple;
        stripe.sceneObject().GetComponent<Image>()->preserveAspect = false;
        // The stripe starts at -200, where Node put it, crosses to 200 in 1.2 seconds and rests
        // for 1.6, so a round takes 2.8 seconds and repeats without end.
        Tweens::NewSequence()
            .Append(Tweens::AnchorPosX(stripe, 200.0f, 1.2f).SetEase(Ease::Linear))
            .AppendInterval(1.6f)
            .SetLoops(-1);
    }
    return *button;
}

// The name takes 180 of the 330 units from the left and the toggle 136 from the right, which
// leaves 14 between them.
RectTransform& Switch(SceneObject& parent, const std::string& term, bool on) {
    auto& r = CreateUIObject("Switch", parent);
    r.SetSizeDelta({330, 80});
    auto& label = Node(r.sceneObject(), "Name", {0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {180, 0});
    Term(label.sceneObject(), term, 40, Cream, TextAnchor::MiddleLeft, true, 2.0f,
         glm::vec4(0.06f, 0.1f, 0.2f, 1));
    auto& knob = Node(r.sceneObject(), "Toggle", {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {0, 0}, {136, 68});
    Picture(knob, on ? "UI/Switch/On" : "UI/Switch/Off");
    knob.sceneObject().AddComponent<Button>();
    return r;
}

void HudCounter(SceneObject& parent, const std::string& icon, const std::string& value, float x) {
    auto& pill = Node(parent, "Counter", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {x, -4}, {300, 84});
    Picture(pill, "UI/Bars/BarBack", true);
    // The icon is taller than its pill and centred 10 units in, so it reaches 42 past the left
    // end. It stops at 62, and the value's box runs from 85 to 295.
    auto& i = Node(pill.sceneObject(), "Icon", {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {10, 4}, {104, 104});
    Picture(i, icon);
    auto& v = Node(pill.sceneObject(), "Value", {0, 0}, {1, 1}, {0.5f, 0.5f}, {40, 0}, {-90, 0});
    Label(v.sceneObject(), value, 46, Cream, TextAnchor::MiddleLeft, true, 2.5f, glm::vec4(0, 0, 0, 1));
}

// The perk chooses the icon and the object's name, while the title key is the same for each row. A
// level is worth 5 points: level 3 reads 15% > 20%.
void PerkRow(SceneObject& list, const std::string& perk, int level, int cost, bool affordable) {
    auto& row = CreateUIObject("Perk_" + perk, list);
    row.SetSizeDelta({0, 150});
    Picture(row, "UI/Panels/Slot", true);
    auto& icon = Node(row.sceneObject(), "Icon", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {18, 0}, {120, 120});
    Picture(icon, "Instruments/Icons/" + perk);
    // Begins 18 units after the icon, which ends at 138, and stops 284 short of the right edge,
    // where the buy button and its margin need 266. The value below keeps to the same columns.
    auto& name = Node(row.sceneObject(), "Name", {0, 0.5f}, {1, 1}, {0, 0}, {156, 0}, {-440, 0});
    Term(name.sceneObject(), "key_gallery_perk_row", 40, Ink, TextAnchor::LowerLeft, true);
    auto& value = Node(row.sceneObject(), "Value", {0, 0}, {1, 0.5f}, {0, 0}, {156, 0}, {-440, 0});
    Label(value.sceneObject(),
          "<color=#7a4e2d>" + std::to_string(level * 5) + "%</color> <b>></b> <color=#3fa830>" +
              std::to_string(level * 5 + 5) + "%</color>",
          38, Ink, TextAnchor::UpperLeft);
    auto& buy = Node(row.sceneObject(), "Buy", {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-16, 0}, {250, 116});
    auto& b =
        GameButton(buy.sceneObject(), "BuyButton", affordable ? "Green" : "Grey", "", std::to_string(cost),
                   "UI/Icons/Diamond",
                   affordable ? glm::vec4(0.12f, 0.35f, 0.1f, 1) : glm::vec4(0.3f, 0.32f, 0.36f, 1), false);
    // GameButton sets no size and no layout group holds this one, so it takes the 250 by 116 of
    // its node.
    b.sceneObject().GetComponent<RectTransform>()->Stretch();
    // The grey face is only a look; this call is what turns the button off.
    b.SetInteractable(affordable);
}

}  // namespace

// The bands hang from the top edge at fixed offsets and the dialog stands on the bottom edge, so
// making one band taller means moving those below it. At the reference height of 1920 the perk
// list ends 1434 units down and the dialog's ribbon begins at 1442.
ENGINE_SCENE(gallery, "gallery") {
    auto& canvasObject = scene.CreateObject("Canvas");
    canvasObject.AddComponent<Canvas>();
    auto* scaler = canvasObject.AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1080, 1920};
    scaler->matchWidthOrHeight = 0.5f;
    auto& root = canvasObject;

    auto& backdrop = CreateUIObject("Backdrop", root);
    backdrop.Stretch();
    // The backdrop has to fill the canvas at any window shape, so it gives up its proportions.
    Picture(backdrop, "UI/Panels/Backdrop", false)->preserveAspect = false;

    // Heads-up bar: counters and the settings button with its badge.
    auto& hud = Node(root, "Hud", {0, 1}, {1, 1}, {0.5f, 1}, {0, -16}, {-32, 130});
    Picture(hud, "UI/Panels/PanelDark", true);
    HudCounter(hud.sceneObject(), "UI/Icons/Gold", "12500", 60);
    HudCounter(hud.sceneObject(), "UI/Icons/Diamond", "87", 420);
    auto& gear = Node(hud.sceneObject(), "Settings", {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-22, 0}, {104, 104});
    Picture(gear, "UI/Icons/Settings");
    gear.sceneObject().AddComponent<Button>();
    auto& badge = Node(gear.sceneObject(), "Badge", {1, 1}, {1, 1}, {0.5f, 0.5f}, {-12, -12}, {48, 48});
    // The badge overlaps the gear's corner and must not take the clicks meant for it.
    Picture(badge, "UI/Badge")->raycastTarget = false;
    Tweens::Scale(badge, 1.2f, 0.5f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);

    // Title ribbon.
    auto& title = Node(root, "Title", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -170}, {620, 120});
    Picture(title, "UI/Panels/Ribbon", true);
    Term(title.sceneObject(), "key_gallery_title", 58, Cream, TextAnchor::MiddleCenter, true, 3.0f,
         glm::vec4(0.45f, 0.1f, 0.07f, 1));

    // A row of buttons laid out by a horizontal group.
    auto& buttons = Node(root, "Buttons", {0, 1}, {1, 1}, {0.5f, 1}, {0, -320}, {-60, 140});
    // The buttons come without a size, so this group keeps its default child settings and supplies
    // one. The switches below bring their own size and turn that control off.
    auto* row = buttons.sceneObject().AddComponent<HorizontalLayoutGroup>();
    row->SetSpacing(24);
    GameButton(buttons.sceneObject(), "Play", "Green", "key_gallery_play", "", "", {0.12f, 0.35f, 0.1f, 1},
               true);
    GameButton(buttons.sceneObject(), "Upgrade", "Blue", "", "250", "UI/Icons/Gold", {0.08f, 0.25f, 0.45f, 1},
               false);
    auto& locked = GameButton(buttons.sceneObject(), "Locked", "Grey", "key_gallery_locked", "", "",
                              {0.3f, 0.32f, 0.36f, 1}, false);
    locked.SetInteractable(false);

    // Switches.
    auto& switches = Node(root, "Switches", {0, 1}, {1, 1}, {0.5f, 1}, {0, -490}, {-100, 90});
    auto* sw = switches.sceneObject().AddComponent<HorizontalLayoutGroup>();
    sw->SetChildAlignment(TextAnchor::MiddleCenter);
    // Two switches of 330 and this gap make 740 of the 980 available at the reference width, so
    // 120 stays free on either side.
    sw->SetSpacing(80);
    sw->controlChildWidth = sw->controlChildHeight = false;
    sw->childForceExpandWidth = sw->childForceExpandHeight = false;
    Switch(switches.sceneObject(), "key_gallery_sound", true);
    Switch(switches.sceneObject(), "key_gallery_music", false);

    // A 9-sliced panel with the same line in three languages, rich text included.
    auto& panel = Node(root, "Languages", {0, 1}, {1, 1}, {0.5f, 1}, {0, -600}, {-60, 330});
    Picture(panel, "UI/Panels/Panel", true);
    auto* column = panel.sceneObject().AddComponent<VerticalLayoutGroup>();
    column->SetPadding({36, 36, 26, 26});
    column->SetSpacing(14);
    // The lines set no height themselves; the group shares the panel's height among them.
    column->controlChildHeight = true;
    column->childForceExpandHeight = true;
    for (const char* language : {"English", "Russian", "Turkish"}) {
        // The language is shared state, so it is switched before the lookup below. The line then
        // keeps the finished words through Label, which is how three languages can stand side by
        // side.
        Localization::SetLanguage(language);
        auto& line = CreateUIObject(std::string("Line") + language, panel.sceneObject());
        auto& flag = Node(line.sceneObject(), "Flag", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0}, {120, 80});
        Picture(flag, std::string("UI/Flags/") + language);
        auto& text = Node(line.sceneObject(), "Text", {0, 0}, {1, 1}, {0, 0.5f}, {140, 0}, {-140, 0});
        Label(text.sceneObject(), Localization::Get("key_gallery_sample"), 36, Ink, TextAnchor::MiddleLeft)
            ->SetLineSpacing(0.95f);
    }
    // The loop ends on Turkish; the keys used from here on are meant to show in English. This sets
    // English whatever language was active before the scene.
    Localization::SetLanguage("English");

    // Instruments in slots: a row that centres whatever it holds.
    auto& tools = Node(root, "Instruments", {0, 1}, {1, 1}, {0.5f, 1}, {0, -948}, {-60, 170});
    auto* toolRow = tools.sceneObject().AddComponent<HorizontalLayoutGroup>();
    // Five slots of 178 and four gaps of 18 take 962 of the 1020 units, which leaves 29 at either
    // end.
    toolRow->SetSpacing(18);
    toolRow->SetChildAlignment(TextAnchor::MiddleCenter);
    toolRow->controlChildWidth = toolRow->controlChildHeight = false;
    toolRow->childForceExpandWidth = toolRow->childForceExpandHeight = false;
    int level = 1;
    for (const char* id : {"pickaxe", "shovel", "anvil", "tnt", "stickman"}) {
        auto& slot = CreateUIObject(id, tools.sceneObject());
        slot.SetSizeDelta({178, 170});
        Picture(slot, "UI/Panels/Slot", true);
        auto& icon =
            Node(slot.sceneObject(), "Icon", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 16}, {120, 120});
        Picture(icon, std::string("Instruments/Icons/") + id);
        auto& lv = Node(slot.sceneObject(), "Level", {0, 0}, {1, 0}, {0.5f, 0}, {0, 6}, {0, 50});
        Label(lv.sceneObject(), "Lv " + std::to_string(level++), 34, Cream, TextAnchor::MiddleCenter, true,
              2.5f);
    }

    // A scroll list of perk rows, clipped by its viewport.
    auto& listFrame = Node(root, "PerkList", {0, 1}, {1, 1}, {0.5f, 1}, {0, -1134}, {-60, 300});
    Picture(listFrame, "UI/Panels/PanelDark", true);
    auto& header = Node(listFrame.sceneObject(), "Header", {0, 1}, {1, 1}, {0.5f, 1}, {0, -12}, {0, 64});
    Term(header.sceneObject(), "key_gallery_perks", 42, Cream, TextAnchor::MiddleCenter, true, 2.5f,
         glm::vec4(0, 0, 0, 1));
    // Of the frame's 300 units 184 remain, from 22 to 206 above its bottom edge, while the header
    // begins at 224. That shows one row of 150, the gap of 12 and the first 22 units of the next
    // row.
    auto& viewport =
        Node(listFrame.sceneObject(), "Viewport", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -36}, {-44, -116});
    Picture(viewport, "UI/Buttons/ButtonMask", true)->SetColor({1, 1, 1, 1});
    // The mask uses the picture's shape to clip the rows, and the picture itself stays hidden.
    viewport.sceneObject().AddComponent<Mask>()->showMaskGraphic = false;
    auto* scroll = viewport.sceneObject().AddComponent<ScrollRect>();
    auto& content = Node(viewport.sceneObject(), "Content", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
    auto* list = content.sceneObject().AddComponent<VerticalLayoutGroup>();
    list->SetSpacing(12);
    list->controlChildHeight = false;
    list->childForceExpandHeight = false;
    // The content starts with no height and grows with its rows: seven of 150 and six gaps of 12
    // make 1122, far more than the viewport, so there is something to scroll.
    content.sceneObject().AddComponent<ContentSizeFitter>()->verticalFit =
        ContentSizeFitter::FitMode::PreferredSize;
    const char* perks[] = {"pickaxe_crit_chance",    "pickaxe_gold_chance", "shovel_spawn_speed",
                           "anvil_extra_spawn",      "tnt_wide_chance",     "stickman_count",
                           "stickman_diamond_chance"};
    int cost = 5;
    for (const char* perk : perks) {
        // The cost doubles from 5 to 320, so the levels run 1, 2, 4 up to 64. The first four rows,
        // up to a cost of 40, can be bought; the other three show the grey state.
        PerkRow(content.sceneObject(), perk, cost / 5, cost, cost <= 40);
        cost *= 2;
    }
    // These are plain pointers, so both objects have to live as long as the scroll rectangle uses
    // them.
    scroll->content = &content;
    scroll->viewport = &viewport;

    // A dialog: ribbon title, icon, rich body and two buttons; it pops in.
    auto& dialog = Node(root, "Dialog", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 28}, {960, 420});
    Picture(dialog, "UI/Panels/Panel", true);
    auto* group = dialog.sceneObject().AddComponent<CanvasGroup>();
    auto& ribbon =
        Node(dialog.sceneObject(), "Ribbon", {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {0, -22}, {640, 104});
    Picture(ribbon, "UI/Panels/Ribbon", true);
    Term(ribbon.sceneObject(), "key_gallery_dialog_title", 50, Cream, TextAnchor::MiddleCenter, true, 3.0f,
         glm::vec4(0.45f, 0.1f, 0.07f, 1));
    auto& icon = Node(dialog.sceneObject(), "Icon", {0, 1}, {0, 1}, {0, 1}, {50, -80}, {150, 150});
    Picture(icon, "UI/Icons/Diamond");
    // Starts 30 units after the icon, which ends at 200, and with a width of 690 stops 40 short of
    // the panel's right edge.
    auto& body = Node(dialog.sceneObject(), "Body", {0, 1}, {1, 1}, {0, 1}, {230, -74}, {-270, 170});
    Term(body.sceneObject(), "key_gallery_dialog_body", 40, Ink, TextAnchor::MiddleLeft);
    auto& actions = Node(dialog.sceneObject(), "Actions", {0, 0}, {1, 0}, {0.5f, 0}, {0, 36}, {-100, 130});
    auto* actionRow = actions.sceneObject().AddComponent<HorizontalLayoutGroup>();
    actionRow->SetSpacing(40);
    GameButton(actions.sceneObject(), "Take", "Orange", "key_gallery_take", "", "UI/Icons/Diamond",
               {0.5f, 0.27f, 0.02f, 1}, true);
    GameButton(actions.sceneObject(), "Later", "Red", "key_gallery_later", "", "", {0.45f, 0.1f, 0.07f, 1},
               false);
    // Centred 14 units inside the corner, so the cross reaches 32 past the panel on both sides.
    auto& close = Node(dialog.sceneObject(), "Close", {1, 1}, {1, 1}, {0.5f, 0.5f}, {-14, -14}, {92, 92});
    Picture(close, "UI/Icons/Close");
    close.sceneObject().AddComponent<Button>();
    // The starting look is set before the tween, which waits 0.1 seconds; without it the dialog
    // would show at full size first and then jump.
    group->SetAlpha(0.0f);
    dialog.SetLocalScale(glm::vec3(0.4f));
    // Both tweens run side by side: the fade is over after 0.2 seconds, while the scale takes 0.7
    // and swings past full size before it settles. The group's alpha carries the dialog's children
    // along.
    Tweens::NewSequence()
        .Join(Tweens::Fade(*group, 1.0f, 0.2f).SetEase(Ease::Flash))
        .Join(Tweens::Scale(dialog, 1.0f, 0.7f).SetEase(Ease::OutElastic, 0.7f))
        .SetDelay(0.1f);

    // The pointer hint over the play button.
    auto& hand = Node(root, "Pointer", {0, 1}, {0, 1}, {0.2f, 0.9f}, {548, -425}, {112, 112});
    // The hand lies over the buttons and lets clicks through to them.
    Picture(hand, "UI/Pointer/Hand")->raycastTarget = false;
    // Scaling works around the pivot, here near the picture's upper left, so that point stays in
    // place while the rest of the hand swells to 1.15 and back.
    Tweens::Scale(hand, 1.15f, 0.5f).SetEase(Ease::OutSine).SetLoops(-1, LoopType::Yoyo);
}
