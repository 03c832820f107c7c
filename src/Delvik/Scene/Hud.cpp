#include "Delvik/Scene/Hud.h"

#include "Delvik/Scene/UiParts.h"

#include "Delvik/Scene/Widgets.h"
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

const glm::vec4 Ink{0.17f, 0.11f, 0.08f, 1.0f};
const glm::vec4 Cream{1.0f, 0.97f, 0.9f, 1.0f};
const glm::vec4 Shade{0.05f, 0.04f, 0.08f, 1.0f};
// The value change: the current value in the panel's brown, the next in the fill's green.
const char* const ValueChange = "<color=#7a4e2d>{0}</color> <b>></b> <color=#3fa830>{1}</color>";

Text& Caption(RectTransform& r, float size, glm::vec4 colour, TextAnchor align, bool bold,
              float outline = 0.0f, glm::vec4 outlineColour = Shade) {
    auto* t = r.sceneObject().AddComponent<Text>();
    t->SetFontSize(size);
    t->SetColor(colour);
    t->SetAlignment(align);
    t->SetBold(bold);
    t->SetRichText(true);
    t->SetWrap(false);
    t->raycastTarget = false;
    t->outlineWidth = outline;
    t->outlineColor = outlineColour;
    if (outline > 0.0f) {
        t->shadowOffset = {0.0f, -outline * 1.5f};
        t->shadowColor = {outlineColour.r, outlineColour.g, outlineColour.b, 0.8f};
    }
    return *t;
}

LayoutElement& Preferred(SceneObject& o, glm::vec2 size) {
    auto* e = o.AddComponent<LayoutElement>();
    e->SetPreferredSize(size);
    return *e;
}

template <typename F>
void Assemble(SceneObject& object, F&& build) {
    object.SetActive(false);
    build(object);
    object.SetActive(true);
}

// One card of the instrument bar: name, icon, value change and the gold price on its button.
void BuildInstrumentItem(SceneObject& root) {
    auto& rect = *root.AddComponent<RectTransform>();
    rect.SetSizeDelta({196, 330});
    Preferred(root, {196, 330});
    Picture(rect, "UI/Panels/Panel", true);

    auto& titleRect = Node(root, "Title", {0, 1}, {1, 1}, {0.5f, 1}, {0, -14}, {-16, 44});
    auto& title = Caption(titleRect, 32, Ink, TextAnchor::MiddleCenter, true);

    auto& slot = Node(root, "IconSlot", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -62}, {124, 124});
    Picture(slot, "UI/Panels/Slot", true);
    auto& iconRect =
        Node(slot.sceneObject(), "Icon", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {104, 104});
    auto& icon = Picture(iconRect, "Instruments/Icons/pickaxe", false);

    auto& valueRect = Node(root, "Value", {0, 1}, {1, 1}, {0.5f, 1}, {0, -192}, {-12, 40});
    auto& value = Caption(valueRect, 32, Ink, TextAnchor::MiddleCenter, true);

    auto& buttonSlot = Node(root, "ButtonSlot", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 14}, {176, 92});
    auto& button = BuildButton(buttonSlot.sceneObject(), "UpgradeButton", "Green", {176, 92}, true);
    button.sceneObject().GetComponent<RectTransform>()->Stretch();

    auto* item = root.AddComponent<InstrumentItemController>();
    item->title = &title;
    item->icon = &icon;
    item->upgradeLabel = &value;
    item->upgradeButton = &button;
    item->upgradePlaceholder = ValueChange;
    item->costIcon = Sprite::Load("UI/Icons/Gold");
}

// One perk: icon, name, value change and the diamond price on its buy button; it pops in.
void BuildPerkRow(SceneObject& root) {
    auto& rect = *root.AddComponent<RectTransform>();
    rect.SetSizeDelta({900, 140});
    Preferred(root, {-1, 140});
    root.AddComponent<CanvasGroup>();
    Picture(rect, "UI/Panels/Slot", true);

    auto& content = CreateUIObject("Content", root);
    content.Stretch();
    content.sceneObject().AddComponent<CanvasGroup>();
    auto& iconRect =
        Node(content.sceneObject(), "Icon", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {16, 0}, {112, 112});
    auto& icon = Picture(iconRect, "UI/Perks/pickaxe_crit_chance", false);
    auto& nameRect = Node(content.sceneObject(), "Name", {0, 0.5f}, {1, 1}, {0, 0}, {146, 0}, {-440, 0});
    auto& name = Caption(nameRect, 38, Ink, TextAnchor::LowerLeft, true);
    auto& valueRect = Node(content.sceneObject(), "Value", {0, 0}, {1, 0.5f}, {0, 0}, {146, 4}, {-440, 0});
    auto& value = Caption(valueRect, 36, Ink, TextAnchor::UpperLeft, true);

    auto& buySlot = Node(content.sceneObject(), "Buy", {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-14, 0}, {250, 110});
    auto& buy = BuildButton(buySlot.sceneObject(), "BuyButton", "Green", {250, 110}, false);
    buy.sceneObject().GetComponent<RectTransform>()->Stretch();

    auto* row = root.AddComponent<PerkController>();
    row->icon = &icon;
    row->title = &name;
    row->upgradeLabel = &value;
    row->upgradePlaceholder = ValueChange;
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
    auto* column = root.AddComponent<VerticalLayoutGroup>();
    column->SetSpacing(10);
    column->controlChildWidth = column->controlChildHeight = true;
    column->childForceExpandWidth = true;
    column->childForceExpandHeight = false;

    auto& header = CreateUIObject("Header", root);
    Preferred(header.sceneObject(), {-1, 104});
    header.sceneObject().AddComponent<CanvasGroup>();
    auto& slot = Node(header.sceneObject(), "IconSlot", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {6, 0}, {100, 100});
    Picture(slot, "UI/Panels/Slot", true);
    auto& iconRect =
        Node(slot.sceneObject(), "Icon", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {84, 84});
    auto& icon = Picture(iconRect, "Instruments/Icons/pickaxe", false);
    auto& titleRect = Node(header.sceneObject(), "Title", {0, 0}, {1, 1}, {0, 0.5f}, {128, 0}, {-140, 0});
    auto& title = Caption(titleRect, 50, Ink, TextAnchor::MiddleLeft, true);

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
    pop->content = &header;
}

// A number on a dark pill with its currency's icon; answers the number's text.
Text& Counter(SceneObject& parent, const std::string& name, const std::string& icon, float y) {
    auto& pill = Node(parent, name, {0, 1}, {0, 1}, {0, 1}, {70, y}, {330, 92});
    Picture(pill, "UI/Bars/BarBack", true);
    auto& iconRect = Node(pill.sceneObject(), "Icon", {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {0, 4}, {112, 112});
    Picture(iconRect, icon, false);
    auto& valueRect = Node(pill.sceneObject(), "Value", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {66, 0}, {250, 80});
    return Caption(valueRect, 52, Cream, TextAnchor::MiddleLeft, true, 3.0f);
}

void BuildResources(SceneObject& canvas, Hud& hud) {
    auto& panel = Node(canvas, "Resources", {0, 1}, {0, 1}, {0, 1}, {0, 0}, {480, 280});
    Assemble(panel.sceneObject(), [&](SceneObject& o) {
        auto& gold = Counter(o, "Gold", "UI/Icons/Gold", -44);
        auto& diamonds = Counter(o, "Diamonds", "UI/Icons/Diamond", -156);
        auto* animator = o.AddComponent<ResourcesPanelAnimator>();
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
    auto& back = Node(canvas, "LevelBar", {1, 1}, {1, 1}, {1, 1}, {-40, -230}, {46, 860});
    Assemble(back.sceneObject(), [&](SceneObject& o) {
        Picture(back, "UI/Bars/BarBack", true);
        auto& fill = Node(o, "Fill", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 46});
        Picture(fill, "UI/Bars/BarFill", true);

        auto& tag = Node(o, "Caption", {0, 1}, {0, 1}, {1, 0.5f}, {-12, 0}, {210, 66});
        Picture(tag, "UI/Panels/PanelDark", true);
        auto& tagTextRect = Node(tag.sceneObject(), "Text", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 2}, {-16, 0});
        auto& tagText = Caption(tagTextRect, 34, Cream, TextAnchor::MiddleCenter, true, 2.0f);

        auto& bottom = Node(o, "Depth", {0.5f, 0}, {0.5f, 0}, {0.5f, 1}, {0, -12}, {110, 64});
        Picture(bottom, "UI/Panels/PanelDark", true);
        auto& bottomTextRect =
            Node(bottom.sceneObject(), "Text", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 2}, {-10, 0});
        auto& bottomText = Caption(bottomTextRect, 36, Cream, TextAnchor::MiddleCenter, true, 2.0f);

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
    auto& gear = Node(canvas, "SettingsButton", {1, 1}, {1, 1}, {1, 1}, {-24, -40}, {130, 130});
    Assemble(gear.sceneObject(), [&](SceneObject& o) {
        Picture(gear, "UI/Icons/Settings", false, true);
        o.AddComponent<Button>();
        hud.settingsButton = o.AddComponent<SettingsButtonController>();
        hud.settingsButton->settingsDialogController = dialog;
    });
}

void BuildInstrumentsBar(SceneObject& canvas, Hud& hud) {
    auto& bar = Node(canvas, "InstrumentsBar", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 18}, {1056, 360});
    Assemble(bar.sceneObject(), [&](SceneObject& o) {
        Picture(bar, "UI/Panels/PanelDark", true, true);
        auto* row = o.AddComponent<HorizontalLayoutGroup>();
        row->SetPadding({14, 14, 15, 15});
        row->SetSpacing(10);
        row->SetChildAlignment(TextAnchor::MiddleCenter);
        row->controlChildWidth = row->controlChildHeight = false;
        row->childForceExpandWidth = row->childForceExpandHeight = false;
        auto* animator = o.AddComponent<InstrumentsAnimator>();
        hud.instruments = o.AddComponent<InstrumentsController>();
        hud.instruments->instrumentItemPrefab = Templates::Load(InstrumentItemTemplate);
        hud.instruments->animator = animator;
    });
}

void BuildPerksButton(SceneObject& canvas, Hud& hud, PerksUpgradesController& perks) {
    auto& r = Node(canvas, PerkUpgradesButtonController::ObjectName, {1, 0}, {1, 0}, {1, 0}, {-24, 400},
                   {250, 116});
    Assemble(r.sceneObject(), [&](SceneObject& o) {
        Picture(r, "UI/Buttons/ButtonPurple", true, true);
        o.AddComponent<Button>();
        auto& iconRect = Node(o, "Icon", {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {58, 6}, {84, 84});
        Picture(iconRect, "UI/Perks/pickaxe_crit_chance", false);
        auto& captionRect = Node(o, "Caption", {0, 0}, {1, 1}, {0.5f, 0.5f}, {46, 6}, {-110, 0});
        auto& caption =
            Caption(captionRect, 42, Cream, TextAnchor::MiddleCenter, true, 3.0f, {0.3f, 0.12f, 0.42f, 1});
        captionRect.sceneObject().AddComponent<LocalizedText>()->SetTerm("key_perks_title");
        (void)caption;

        auto& badge = Node(o, "Badge", {1, 1}, {1, 1}, {0.5f, 0.5f}, {-10, -10}, {56, 56});
        Picture(badge, "UI/Badge", false);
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
    panel.SetPivot({0.5f, 0});
    panel.SetAnchoredPosition({0, 0});
    panel.SetSizeDelta({0, 0});
    PerksUpgradesController* screen = nullptr;
    auto& o = panel.sceneObject();
    o.SetActive(false);
    Picture(panel, "UI/Panels/Panel", true, true);

    auto& ribbon = Node(o, "Ribbon", {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {0, -4}, {560, 130});
    Picture(ribbon, "UI/Panels/Ribbon", true);
    auto& titleRect = Node(ribbon.sceneObject(), "Title", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 6}, {-40, 0});
    Caption(titleRect, 64, Cream, TextAnchor::MiddleCenter, true, 4.0f, {0.45f, 0.1f, 0.07f, 1});
    titleRect.sceneObject().AddComponent<LocalizedText>()->SetTerm("key_perks_title");

    auto& closeRect = Node(o, "Close", {1, 1}, {1, 1}, {0.5f, 0.5f}, {-30, -30}, {120, 120});
    Picture(closeRect, "UI/Icons/Close", false, true);
    auto* close = closeRect.sceneObject().AddComponent<Button>();

    auto& viewport = Node(o, "Viewport", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -50}, {-56, -172});
    Picture(viewport, "UI/Buttons/ButtonMask", true, true);
    viewport.sceneObject().AddComponent<Mask>()->showMaskGraphic = false;
    auto* scroll = viewport.sceneObject().AddComponent<ScrollRect>();
    auto& content = Node(viewport.sceneObject(), "Content", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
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

Hud BuildHud(SceneObject& canvas, PerksUpgradesController& perks,
             Handle<UI::Settings::Scripts::SettingsDialogController> settingsDialog) {
    Hud hud;
    BuildResources(canvas, hud);
    BuildLevelBar(canvas, hud);
    BuildSettingsButton(canvas, hud, settingsDialog);
    BuildInstrumentsBar(canvas, hud);
    BuildPerksButton(canvas, hud, perks);
    return hud;
}

}  // namespace Delvik::Scene

ENGINE_TEMPLATE(instrumentItem, "UI/Prefabs/InstrumentItem") {
    Delvik::Scene::BuildInstrumentItem(root);
}
ENGINE_TEMPLATE(perkGroup, "UI/Prefabs/PerkGroup") {
    Delvik::Scene::BuildPerkGroup(root);
}
ENGINE_TEMPLATE(perkRow, "UI/Prefabs/PerkRow") {
    Delvik::Scene::BuildPerkRow(root);
}
