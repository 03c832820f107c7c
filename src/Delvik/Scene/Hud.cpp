/*
 * Builds the heads-up display and the perk-upgrades screen in code, as trees of UI nodes whose
 * controllers receive pointers to the texts, pictures and buttons they work with. The screen comes
 * first, because BuildHud takes a reference to it for the perks button. BuildHud then runs one
 * builder per panel, and these share results through the Hud struct, so their order counts.
 * Instrument cards, perk groups and perk rows are not placed here: they are registered as
 * templates at the end and handed to controllers as prefabs, the screen loading the group template
 * and the group loading the row template.
 */
#include "Delvik/Scene/Hud.h"

#include "Delvik/Scene/UiParts.h"

#include "Delvik/Scene/Widgets.h"
#include "Delvik/Systems/Data/Loaders/InstrumentsLoader.h"
#include "Delvik/UI/HUD/Scripts/InstrumentsAnimator.h"
#include "Delvik/UI/HUD/Scripts/LevelProgressController.h"
#include "Delvik/UI/HUD/Scripts/ResourcesPanelAnimator.h"
#include "Delvik/UI/Perks/Scripts/ItemAnimator.h"
#include "Delvik/UI/Perks/Scripts/PerkController.h"
#include "Delvik/UI/Perks/Scripts/PerkGroupController.h"
#include "Delvik/UI/Perks/Scripts/PerksUpgradesAnimator.h"

#include "engine/Core/SceneObject.h"
#include "engine/Core/Template.h"
#include "engine/Tween/Tween.h"
#include "engine/UI/Button.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/Graphic.h"
#include "engine/UI/Layout.h"
#include "engine/UI/LocalizedText.h"
#include "engine/UI/ScrollRect.h"
#include "engine/UI/Text.h"

#include <string>

namespace Delvik::Scene {
namespace {

using namespace Engine;
using namespace UI::HUD::Scripts;
using namespace UI::Perks::Scripts;

// Used twice: it narrows the panel on both sides, and the close button's offset adds it back, so
// that button keeps its distance from the area's edge when this value changes.
constexpr float PerksScreenMargin = 16.0f;

// An instrument or perk icon from where its screens take it, so a card shows one from its first frame.
std::shared_ptr<Sprite> InstrumentIcon(const char* name) {
    return Systems::Data::Loaders::InstrumentsLoader::GetIcon(name);
}

// Adds a new LayoutElement on each call, so call it once per object. Callers pass -1 as the width
// of things whose width the surrounding column sets.
LayoutElement& Preferred(SceneObject& o, glm::vec2 size) {
    auto* e = o.AddComponent<LayoutElement>();
    e->SetPreferredSize(size);
    return *e;
}

// One card of the instrument bar: name, icon, value change and the gold price on its button.
void BuildInstrumentItem(SceneObject& root) {
    auto& rect = *root.AddComponent<RectTransform>();
    // The instrument bar does not control its children's size, so this size is the one the card
    // keeps there; the preferred size repeats it and should change with it. The height also has to
    // fit the bar: 330 plus its padding of 15 above and below makes the bar's 360.
    rect.SetSizeDelta({196, 330});
    Preferred(root, {196, 330});
    Picture(rect, "UI/Panels/Panel", true);

    auto& titleRect =
        Node(root, "Title",
             {.anchors = Anchor::TopEdge, .pivot = Pivot::Top, .position = {0, -14}, .size = {-16, 44}});
    auto& title = Caption(titleRect, Style::CardText);

    // Offsets run down from the card's top edge: the title covers 14 to 58, this slot 62 to 186,
    // and the value starts at 192. Moving one means shifting those below it.
    auto& slot =
        Node(root, "IconSlot",
             {.anchors = Anchor::Top, .pivot = Pivot::Top, .position = {0, -62}, .size = {124, 124}});
    Picture(slot, "UI/Panels/Slot", true);
    auto& iconRect = Node(slot.sceneObject(), "Icon", {.anchors = Anchor::Centre, .size = {104, 104}});
    auto& icon = Picture(iconRect, InstrumentIcon("pickaxe"), false);

    auto& valueRect =
        Node(root, "Value",
             {.anchors = Anchor::TopEdge, .pivot = Pivot::Top, .position = {0, -192}, .size = {-12, 40}});
    auto& value = Caption(valueRect, Style::CardText);

    auto& buttonSlot =
        Node(root, "ButtonSlot",
             {.anchors = Anchor::Bottom, .pivot = Pivot::Bottom, .position = {0, 14}, .size = {176, 92}});
    auto& button = BuildButton(buttonSlot.sceneObject(), "UpgradeButton", "Green", {176, 92}, true);
    // The button fills its slot, so from here on the slot's rect alone decides where it sits and
    // how large it is.
    button.sceneObject().GetComponent<RectTransform>()->Stretch();

    auto* item = root.AddComponent<InstrumentItemController>();
    item->title = &title;
    item->icon = &icon;
    item->upgradeLabel = &value;
    item->upgradeButton = &button;
    item->upgradePlaceholder = Style::ValueChange;
    item->costIcon = Sprite::Load("UI/Icons/Gold");
}

// One perk: icon, name, value change and the diamond price on its buy button; it pops in.
void BuildPerkRow(SceneObject& root) {
    auto& rect = *root.AddComponent<RectTransform>();
    // Only a starting size: the list that holds the rows controls width and height, taking the
    // height from the preferred 140 and stretching the width.
    rect.SetSizeDelta({900, 140});
    Preferred(root, {-1, 140});
    root.AddComponent<CanvasGroup>();
    Picture(rect, "UI/Panels/Slot", true);

    // Everything but the backing picture hangs under this stretched child, so the animator can
    // treat the backing and what lies on it separately. Both objects carry a CanvasGroup, as do
    // the two that BuildPerkGroup hands to its animator.
    auto& content = CreateUIObject("Content", root);
    content.Stretch();
    content.sceneObject().AddComponent<CanvasGroup>();
    auto& iconRect =
        Node(content.sceneObject(), "Icon",
             {.anchors = Anchor::Left, .pivot = Pivot::Left, .position = {16, 0}, .size = {112, 112}});
    auto& icon = Picture(iconRect, InstrumentIcon("pickaxe_crit_chance"), false);
    // The negative width is relative to the row. In a row 900 wide the icon covers 16 to 128, the
    // name starts at 146 and is 900 - 390 = 510 wide, so it ends at 656, clear of the buy button,
    // which starts at 900 - 14 - 200 = 686. The value below uses the same span.
    auto& nameRect = Node(
        content.sceneObject(), "Name",
        {.anchors = Anchor::TopHalf, .pivot = Pivot::BottomLeft, .position = {146, 0}, .size = {-390, 0}});
    auto& name = Caption(nameRect, Style::PerkName);
    auto& valueRect = Node(
        content.sceneObject(), "Value",
        {.anchors = Anchor::BottomHalf, .pivot = Pivot::BottomLeft, .position = {146, 4}, .size = {-390, 0}});
    auto& value = Caption(valueRect, Style::PerkValue);

    auto& buySlot =
        Node(content.sceneObject(), "Buy",
             {.anchors = Anchor::Right, .pivot = Pivot::Right, .position = {-14, 0}, .size = {200, 110}});
    auto& buy = BuildButton(buySlot.sceneObject(), "BuyButton", "Green", {200, 110}, false);
    buy.sceneObject().GetComponent<RectTransform>()->Stretch();

    auto* row = root.AddComponent<PerkController>();
    row->icon = &icon;
    row->title = &name;
    row->upgradeLabel = &value;
    row->upgradePlaceholder = Style::ValueChange;
    row->upgradeButton = &buy;
    row->costIcon = Sprite::Load("UI/Icons/Diamond");
    auto* pop = root.AddComponent<ItemAnimator>();
    pop->container = &rect;
    pop->content = &content;
}

// One instrument's perks under its icon and name.
void BuildPerkGroup(SceneObject& root) {
    auto& rect = *root.AddComponent<RectTransform>();
    rect.SetSizeDelta({900, 400});
    root.AddComponent<CanvasGroup>();
    // The column sizes its children from their preferred heights, and the inner list of rows
    // reports its own, so a group grows with its perks. With three perks the list needs 3 * 140 +
    // 2 * 10 = 440, and the group 104 + 10 + 440 = 554; the 400 set above is only a starting
    // height.
    auto* column = root.AddComponent<VerticalLayoutGroup>();
    column->SetSpacing(10);
    column->controlChildWidth = column->controlChildHeight = true;
    column->childForceExpandWidth = true;
    column->childForceExpandHeight = false;

    auto& header = CreateUIObject("Header", root);
    Preferred(header.sceneObject(), {-1, 104});
    header.sceneObject().AddComponent<CanvasGroup>();
    auto& slot =
        Node(header.sceneObject(), "IconSlot",
             {.anchors = Anchor::Left, .pivot = Pivot::Left, .position = {6, 0}, .size = {100, 100}});
    Picture(slot, "UI/Panels/Slot", true);
    auto& iconRect = Node(slot.sceneObject(), "Icon", {.anchors = Anchor::Centre, .size = {84, 84}});
    auto& icon = Picture(iconRect, InstrumentIcon("pickaxe"), false);
    auto& titleRect =
        Node(header.sceneObject(), "Title",
             {.anchors = Anchor::Fill, .pivot = Pivot::Left, .position = {128, 0}, .size = {-140, 0}});
    auto& title = Caption(titleRect, Style::GroupTitle);

    // Starts empty. The group controller gets this object as the container for perks, together
    // with the row template, so the header stays outside the list.
    auto& rows = CreateUIObject("Rows", root);
    auto* list = rows.sceneObject().AddComponent<VerticalLayoutGroup>();
    list->SetSpacing(10);
    list->controlChildWidth = list->controlChildHeight = true;
    list->childForceExpandWidth = true;
    list->childForceExpandHeight = false;

    auto* group = root.AddComponent<PerkGroupController>();
    group->icon = &icon;
    group->title = &title;
    group->perksContainer = &rows.sceneObject();
    group->perkPrefab = Templates::Load(PerkRowTemplate);
    auto* pop = root.AddComponent<ItemAnimator>();
    pop->container = &rect;
    // Only the header is given as content, not the rows: each row brings an ItemAnimator of its
    // own.
    pop->content = &header;
}

// A number on a dark pill with its currency's icon; answers the number's text.
Text& Counter(SceneObject& parent, const std::string& name, const std::string& icon, float y) {
    auto& pill =
        Node(parent, name,
             {.anchors = Anchor::TopLeft, .pivot = Pivot::TopLeft, .position = {70, y}, .size = {330, 92}});
    Picture(pill, "UI/Bars/BarBack", true);
    // Centred on the pill's left edge, so half of its 112 sticks out to the left. The pill's x of
    // 70 leaves room for that: the icon starts 70 - 56 = 14 from the panel's edge. The number
    // begins at 66, just past the icon's inner half.
    auto& iconRect =
        Node(pill.sceneObject(), "Icon", {.anchors = Anchor::Left, .position = {0, 4}, .size = {112, 112}});
    Picture(iconRect, icon, false);
    auto& valueRect =
        Node(pill.sceneObject(), "Value",
             {.anchors = Anchor::Left, .pivot = Pivot::Left, .position = {66, 0}, .size = {250, 80}});
    return Caption(valueRect, Style::CounterValue);
}

// The pills are 92 high, so gold covers 44 to 136 below the top and diamonds 156 to 248, inside
// the panel's 280.
void BuildResources(SceneObject& canvas, Hud& hud) {
    auto& panel =
        Node(canvas, "Resources", {.anchors = Anchor::TopLeft, .pivot = Pivot::TopLeft, .size = {480, 280}});
    Assemble(panel.sceneObject(), [&](SceneObject& o) {
        auto& gold = Counter(o, "Gold", "UI/Icons/Gold", -44);
        auto& diamonds = Counter(o, "Diamonds", "UI/Icons/Diamond", -156);
        auto* animator = o.AddComponent<ResourcesPanelAnimator>();
        // The animator takes the rects of the same two captions whose texts the controller takes
        // below, so both must be replaced together.
        animator->goldValue = &gold.rectTransform();
        animator->diamondValue = &diamonds.rectTransform();
        animator->toScale = 1.3f;
        hud.resources = o.AddComponent<ResourcesPanelController>();
        hud.resources->goldValue = &gold;
        hud.resources->diamondValue = &diamonds;
        hud.resources->animator = animator;
    });
}

void BuildLevelBar(SceneObject& canvas, Hud& hud) {
    // It starts low enough that the open perk screen covers its caption at every level.
    auto& back = Node(
        canvas, "LevelBar",
        {.anchors = Anchor::TopRight, .pivot = Pivot::TopRight, .position = {-40, -290}, .size = {46, 800}});
    Assemble(back.sceneObject(), [&](SceneObject& o) {
        Picture(back, "UI/Bars/BarBack", true);
        // Pinned to the bar's top edge with its pivot there, so a change of height extends it
        // downwards. It starts 46 high, as tall as the bar is wide.
        auto& fill = Node(o, "Fill", {.anchors = Anchor::TopEdge, .pivot = Pivot::Top, .size = {0, 46}});
        Picture(fill, "UI/Bars/BarFill", true);

        // The pivot is on the right side, so the tag ends 12 units left of the bar and a wider tag
        // would grow away from it.
        auto& tag = Node(
            o, "Caption",
            {.anchors = Anchor::TopLeft, .pivot = Pivot::Right, .position = {-12, 0}, .size = {240, 66}});
        Picture(tag, "UI/Panels/PanelDark", true);
        auto& tagTextRect =
            Node(tag.sceneObject(), "Text", {.anchors = Anchor::Fill, .position = {0, 2}, .size = {-48, 0}});
        auto& tagText = Caption(tagTextRect, Style::LevelCaption);

        // Hangs below the bar: its top edge is 12 units under the bar's bottom edge, outside the
        // bar's own rect.
        auto& bottom =
            Node(o, "Depth",
                 {.anchors = Anchor::Bottom, .pivot = Pivot::Top, .position = {0, -12}, .size = {90, 64}});
        Picture(bottom, "UI/Panels/PanelDark", true);
        auto& bottomTextRect = Node(bottom.sceneObject(), "Text",
                                    {.anchors = Anchor::Fill, .position = {0, 2}, .size = {-10, 0}});
        auto& bottomText = Caption(bottomTextRect, Style::DepthCaption);

        auto* progress = o.AddComponent<LevelProgressController>();
        progress->progressBar = &fill.sceneObject();
        progress->label = &tag.sceneObject();
        progress->labelOffsetX = -14;
        progress->labelOffsetY = 23;
        progress->labelText = &tagText;
        hud.level = o.AddComponent<LevelController>();
        hud.level->levelProgressController = progress;
        hud.level->bottomLabel = &bottomText;
    });
}

void BuildSettingsButton(SceneObject& canvas, Hud& hud,
                         Handle<UI::Settings::Scripts::SettingsDialogController> dialog) {
    auto& gear = Node(
        canvas, "SettingsButton",
        {.anchors = Anchor::TopRight, .pivot = Pivot::TopRight, .position = {-24, -40}, .size = {130, 130}});
    Assemble(gear.sceneObject(), [&](SceneObject& o) {
        Picture(gear, "UI/Icons/Settings", false, true);
        // The controller is given no pointer to this Button, unlike the card and perk controllers,
        // so keep the two on one object. The perks button follows the same pattern.
        o.AddComponent<Button>();
        hud.settingsButton = o.AddComponent<SettingsButtonController>();
        hud.settingsButton->settingsDialogController = dialog;
    });
}

// The width is made for five cards: 5 * 196 + 4 * 10 = 1020, plus 14 of padding on each side gives
// 1048 of the 1056 available. A sixth card or a wider one would not fit.
void BuildInstrumentsBar(SceneObject& canvas, Hud& hud) {
    auto& bar =
        Node(canvas, "InstrumentsBar",
             {.anchors = Anchor::Bottom, .pivot = Pivot::Bottom, .position = {0, 18}, .size = {1056, 360}});
    Assemble(bar.sceneObject(), [&](SceneObject& o) {
        Picture(bar, "UI/Panels/PanelDark", true, true);
        auto* row = o.AddComponent<HorizontalLayoutGroup>();
        row->SetPadding({14, 14, 15, 15});
        row->SetSpacing(10);
        row->SetChildAlignment(TextAnchor::MiddleCenter);
        // With control and expansion both off, the layout only positions the cards and leaves
        // their size as the template set it.
        row->controlChildWidth = row->controlChildHeight = false;
        row->childForceExpandWidth = row->childForceExpandHeight = false;
        auto* animator = o.AddComponent<InstrumentsAnimator>();
        hud.instruments = o.AddComponent<InstrumentsController>();
        hud.instruments->instrumentItemPrefab = Templates::Load(InstrumentItemTemplate);
        hud.instruments->animator = animator;
    });
}

// Reads hud.instruments, so BuildInstrumentsBar must have run before; otherwise the controller
// would get a null panel. The button's bottom edge at 400 also depends on the bar, whose top is at
// 18 + 360 = 378.
void BuildPerksButton(SceneObject& canvas, Hud& hud, PerksUpgradesController& perks) {
    auto& r = Node(canvas, PerkUpgradesButtonController::ObjectName,
                   {.anchors = Anchor::BottomRight,
                    .pivot = Pivot::BottomRight,
                    .position = {-24, 400},
                    .size = {300, 116}});
    Assemble(r.sceneObject(), [&](SceneObject& o) {
        Picture(r, "UI/Buttons/ButtonPurple", true, true);
        o.AddComponent<Button>();
        auto& iconRect = Node(o, "Icon", {.anchors = Anchor::Left, .position = {58, 6}, .size = {84, 84}});
        Picture(iconRect, InstrumentIcon("pickaxe_crit_chance"), false);
        // From the icon's right edge to a margin clear of the button's rim.
        auto& captionRect =
            Node(o, "Caption", {.anchors = Anchor::Fill, .position = {43, 6}, .size = {-126, 0}});
        Caption(captionRect, Style::PerksButtonCaption, "key_perks_title");

        auto& badge =
            Node(o, "Badge", {.anchors = Anchor::TopRight, .position = {-10, -10}, .size = {56, 56}});
        Picture(badge, "UI/Badge", false);
        // Swells to 1.2 in half a second and back in the next, without end. The tween is set up
        // once here, while the badge itself starts hidden and is handed to the controller below.
        Tweens::Scale(badge, 1.2f, 0.5f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
        badge.sceneObject().SetActive(false);

        hud.perksButton = o.AddComponent<PerkUpgradesButtonController>();
        hud.perksButton->badge = &badge.sceneObject();
        hud.perksButton->perksUpgradesController = &perks;
        hud.perksButton->instrumentsPanel = hud.instruments;
    });
}

}  // namespace

PerksUpgradesController& BuildPerksScreen(SceneObject& area) {
    auto& panel = CreateUIObject("PerksScreen", area);
    panel.SetAnchors({0, 0}, {1, 1});
    // The pivot is the middle of the bottom edge, so scaling the panel or moving its pivot point
    // works from there and not from the centre.
    panel.SetPivot({0.5f, 0});
    panel.SetAnchoredPosition({0, 0});
    // A margin at the sides keeps the close button, which overhangs the corner, on the screen.
    panel.SetSizeDelta({-2 * PerksScreenMargin, 0});
    PerksUpgradesController* screen = nullptr;
    auto& o = panel.sceneObject();
    // Switched off before its parts are added, so the screen starts hidden and its controller has
    // all its fields before the panel is first shown.
    o.SetActive(false);
    Picture(panel, "UI/Panels/Panel", true, true);

    // The ribbon barely rises above the panel, clear of the diamonds counter above it.
    auto& ribbon = Node(o, "Ribbon", {.anchors = Anchor::Top, .position = {0, -56}, .size = {560, 130}});
    Picture(ribbon, "UI/Panels/Ribbon", true);
    auto& titleRect =
        Node(ribbon.sceneObject(), "Title", {.anchors = Anchor::Fill, .position = {0, 6}, .size = {-40, 0}});
    Caption(titleRect, Style::ScreenTitle, "key_perks_title");

    // The offset is from the panel's corner, which lies one margin inside the area. The margin
    // cancels out: 16 + (60 - 16) puts the button's centre 60 from the area's right edge.
    auto& closeRect = Node(o, "Close",
                           {.anchors = Anchor::TopRight,
                            .position = {PerksScreenMargin - 60, -30},
                            .size = {Style::CloseButtonSize, Style::CloseButtonSize}});
    Picture(closeRect, "UI/Icons/Close", false, true);
    auto* close = closeRect.sceneObject().AddComponent<Button>();

    // Shrinking by 172 and shifting down by 50 gives uneven insets: 86 + 50 = 136 at the top, 86 -
    // 50 = 36 at the bottom, and 28 at each side. The ribbon reaches 56 + 65 = 121 below the top,
    // so the list starts 15 beneath it.
    auto& viewport =
        Node(o, "Viewport", {.anchors = Anchor::Fill, .position = {0, -50}, .size = {-56, -172}});
    Picture(viewport, "UI/Buttons/ButtonMask", true, true);
    // The mask clips to the shape of the picture on this same object, so that picture has to stay
    // although it is not drawn.
    viewport.sceneObject().AddComponent<Mask>()->SetShowMaskGraphic(false);
    auto* scroll = viewport.sceneObject().AddComponent<ScrollRect>();
    auto& content =
        Node(viewport.sceneObject(), "Content", {.anchors = Anchor::TopEdge, .pivot = Pivot::Top});
    // The layout and the fitter work as a pair: the layout adds up the groups' preferred heights
    // and the fitter gives the content that height, which the scrolling needs. Two groups of 554
    // make 12 + 554 + 26 + 554 + 24 = 1170. As the content hangs from its top edge, it grows
    // downwards.
    auto* list = content.sceneObject().AddComponent<VerticalLayoutGroup>();
    list->SetPadding({8, 8, 12, 24});
    list->SetSpacing(26);
    list->controlChildWidth = list->controlChildHeight = true;
    list->childForceExpandWidth = true;
    list->childForceExpandHeight = false;
    content.sceneObject().AddComponent<ContentSizeFitter>()->verticalFit =
        ContentSizeFitter::FitMode::PreferredSize;
    scroll->content = &content;
    scroll->viewport = &viewport;

    auto* animator = o.AddComponent<PerksUpgradesAnimator>();
    screen = o.AddComponent<PerksUpgradesController>();
    screen->animator = animator;
    screen->closeButton = close;
    screen->perksGroupContainer = &content.sceneObject();
    screen->perksGroupPrefab = Templates::Load(PerkGroupTemplate);
    return *screen;
}

// The returned Hud holds plain pointers to components that belong to objects under the canvas, so
// it must not be used after those objects are gone.
Hud BuildHud(SceneObject& canvas, PerksUpgradesController& perks,
             Handle<UI::Settings::Scripts::SettingsDialogController> settingsDialog) {
    Hud hud;
    BuildResources(canvas, hud);
    BuildLevelBar(canvas, hud);
    BuildSettingsButton(canvas, hud, settingsDialog);
    // Has to stay ahead of the perks button, which takes the instruments controller from `hud`.
    BuildInstrumentsBar(canvas, hud);
    BuildPerksButton(canvas, hud, perks);
    return hud;
}

}  // namespace Delvik::Scene

// The paths here are literals and must match the template constants in Hud.h, which the builders
// above load by; change both together. These blocks stand outside the namespace but in this same
// source file, which is what lets them call the builders in the unnamed namespace.
ENGINE_TEMPLATE(instrumentItem, "UI/Prefabs/InstrumentItem") {
    Delvik::Scene::BuildInstrumentItem(root);
}
ENGINE_TEMPLATE(perkGroup, "UI/Prefabs/PerkGroup") {
    Delvik::Scene::BuildPerkGroup(root);
}
ENGINE_TEMPLATE(perkRow, "UI/Prefabs/PerkRow") {
    Delvik::Scene::BuildPerkRow(root);
}
