/*
 * Builds three UI screens in code: each Into function fills a template's root object with
 * rectangles, pictures, captions and buttons, then stores pointers to the parts its controller
 * needs in the controller on that root. The template registrations at the end tie those functions
 * to paths, and the public Build functions load a path, instantiate it under a canvas and hand
 * back the controller. Parts are made from parent to child, so a controller's fields are filled
 * after the objects they point at exist. A screen that can't be built ends in an exception, so
 * callers get a reference and needn't test for null.
 */
#include "Delvik/Scene/Screens.h"

#include "Delvik/Scene/UiParts.h"

#include "Delvik/Scene/Widgets.h"
#include "Delvik/UI/Common/Dialogs/Scripts/ShowAnimator.h"

#include "engine/Core/Log.h"
#include "engine/Core/Template.h"
#include "engine/UI/Button.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/Graphic.h"
#include "engine/UI/InputField.h"
#include "engine/UI/LocalizedText.h"
#include "engine/UI/Text.h"

#include <stdexcept>
#include <string>
#include <tuple>

namespace Delvik::Scene {
namespace {

using namespace Engine;
using UI::Settings::Scripts::AllLanguages;
using UI::Settings::Scripts::SettingsDialogController;

// The picture is added with its pointer flag on. Picture leaves it off by default, and the Button
// would then have nothing on its object to catch a tap.
Button& ClickableIcon(SceneObject& parent, const std::string& name, const std::string& sprite,
                      const Box& box) {
    auto& r = Node(parent, name, box);
    Picture(r, sprite, false, true);
    return *r.sceneObject().AddComponent<Button>();
}

// A game button whose caption follows a term.
Button& TermButton(SceneObject& parent, const std::string& name, const std::string& colour,
                   const std::string& term, const Box& box) {
    // BuildButton derives padding, icon and font from the height it is given, so the real size has
    // to go in here and not just to Place: a height of 96 gives a 32.64 caption that may shrink to
    // 19.2. Place then sets the same size again with the anchors, pivot and position.
    auto& controller = BuildButton(parent, name, colour, box.size, false);
    Place(*controller.sceneObject().GetComponent<RectTransform>(), box);
    // BuildButton makes its caption without a term, so the link to the language is added here.
    if (controller.title) controller.title->sceneObject().AddComponent<LocalizedText>()->SetTerm(term);
    return *controller.sceneObject().GetComponent<Button>();
}

// y is the row's middle, measured from the window's top edge and negative downwards. At 130 high,
// a row at -200 covers -135 to -265 and the next, at -350, starts at -285, which leaves 20 units
// between them. A taller row needs wider steps in the caller. The new switch is handed back
// through field.
void SettingRow(SceneObject& window, const std::string& name, const std::string& term, float y,
                Handle<UI::Common::Switch::Scripts::SwitchController>& field) {
    auto& row = Node(window, name, {.anchors = Anchor::Top, .position = {0, y}, .size = {760, 130}});
    Picture(row, "UI/Panels/Slot", true);
    auto& nameRect =
        Node(row.sceneObject(), "Name",
             {.anchors = Anchor::Left, .pivot = Pivot::Left, .position = {44, 2}, .size = {460, 100}});
    Caption(nameRect, Style::SettingName, term);
    auto& knob = BuildSwitch(row.sceneObject(), "Switch", true);
    Place(*knob.sceneObject().GetComponent<RectTransform>(),
          {.anchors = Anchor::Right, .pivot = Pivot::Right, .position = {-24, 0}, .size = {196, 98}});
    field = &knob;
}

// Lays out the window from the top down: title, three switches, then the language picker. The
// parts hang from the window's top edge, so they follow it when it moves, but making one block
// taller means shifting the y values below it by hand.
void BuildSettingsDialogInto(SceneObject& root) {
    auto& rect = *root.AddComponent<RectTransform>();
    rect.Stretch();
    auto* dim = root.AddComponent<Image>();
    dim->SetColor({Style::Night.r, Style::Night.g, Style::Night.b,
                   Style::SettingsDim});  // keeps taps off the game while it is up
    auto* dialog = root.AddComponent<SettingsDialogController>();

    auto& window =
        Node(root, "Window", {.anchors = Anchor::Centre, .position = {0, -10}, .size = {900, 1100}});
    window.sceneObject().AddComponent<CanvasGroup>();
    auto* pop = window.sceneObject().AddComponent<UI::Common::Dialogs::Scripts::ShowAnimator>();
    // These replace the animator's own defaults, which the common dialog keeps.
    pop->startScale = 0.6f;
    pop->scaleDuration = 0.5f;
    Picture(window, "UI/Panels/Panel", true, true);
    auto& w = window.sceneObject();

    auto& ribbon = Node(w, "Ribbon", {.anchors = Anchor::Top, .position = {0, -10}, .size = {640, 140}});
    Picture(ribbon, "UI/Panels/Ribbon", true);
    auto& titleRect = Node(ribbon.sceneObject(), "Title",
                           {.anchors = Anchor::Centre, .position = {0, 6}, .size = {600, 120}});
    Caption(titleRect, Style::DialogTitle, "key_settings_title");

    SettingRow(w, "Sound", "key_settings_sound", -200, dialog->soundSwitch);
    SettingRow(w, "Music", "key_settings_music", -350, dialog->musicSwitch);
    SettingRow(w, "Vibration", "key_settings_vibration", -500, dialog->vibrationSwitch);

    auto& languageTitle =
        Node(w, "LanguageTitle", {.anchors = Anchor::Top, .position = {0, -640}, .size = {760, 80}});
    Caption(languageTitle, Style::LanguageHeading, "key_settings_language");

    // The slot and both arrows share the centre line at -820. The slot reaches 165 units to either
    // side and an arrow's inner edge is at 270 - 70 = 200, so 35 units separate them.
    auto& flagSlot = Node(w, "FlagSlot", {.anchors = Anchor::Top, .position = {0, -820}, .size = {330, 230}});
    Picture(flagSlot, "UI/Panels/Slot", true);
    auto& flag = Node(flagSlot.sceneObject(), "Flag", {.anchors = Anchor::Centre, .size = {276, 184}});
    // A starting picture. The controller gets this Image through languageImage and the flags it
    // can show through languagesIcons.
    auto& flagImage = Picture(flag, "UI/Flags/English", false);
    auto& languageName =
        Node(w, "LanguageName", {.anchors = Anchor::Top, .position = {0, -985}, .size = {600, 80}});
    // One term serves for all languages: the name shown is that term's translation, so the
    // controller needs no field for it.
    Caption(languageName, Style::LanguageName, "key_settings_language_name");

    auto& prev = ClickableIcon(w, "LanguagePrev", "UI/Icons/ArrowLeft",
                               {.anchors = Anchor::Top, .position = {-270, -820}, .size = {140, 140}});
    auto& next = ClickableIcon(w, "LanguageNext", "UI/Icons/ArrowRight",
                               {.anchors = Anchor::Top, .position = {270, -820}, .size = {140, 140}});
    // The pivot is the centre, so the 130-unit icon reaches 65 - 30 = 35 units past the window's
    // top and right edges.
    auto& close = ClickableIcon(w, "Close", "UI/Icons/Close",
                                {.anchors = Anchor::TopRight, .position = {-30, -30}, .size = {130, 130}});

    dialog->close = &close;
    dialog->languageImage = &flagImage;
    dialog->languagePrev = &prev;
    dialog->languageNext = &next;
    // ToString has to give the exact name of the flag's sprite, so a language added to
    // AllLanguages also needs a picture of that name under UI/Flags. The entries keep the order of
    // AllLanguages.
    for (const auto language : AllLanguages) {
        const std::string name(ToString(language));
        dialog->languagesIcons.push_back({language, Sprite::Load("UI/Flags/" + name)});
    }
}

// The root has no picture, so it does not block the screen beneath. The controller's object stays
// active while the hand, a child of it, starts hidden.
void BuildTutorialInto(SceneObject& root) {
    auto& rect = *root.AddComponent<RectTransform>();
    rect.Stretch();
    auto* controller = root.AddComponent<UI::Tutorial::Scripts::TutorialController>();
    // The fingertip is the pivot: the hand sits below what it points at and pulses about the tip.
    auto& hand = CreateUIObject("Pointer", root);
    // With both anchors on the parent's bottom-left corner, the hand's anchored position is a
    // plain offset from that corner.
    hand.SetAnchors({0, 0}, {0, 0});
    // On the 180-unit square this is 67.5 units from the left and 170.1 from the bottom. The value
    // belongs to the drawing: another hand sprite needs its own pivot, or the hand points beside
    // its target.
    hand.SetPivot({0.375f, 0.945f});
    hand.SetSizeDelta({180, 180});
    Picture(hand, "UI/Pointer/Hand", false);
    hand.sceneObject().SetActive(false);
    controller->pointer = &hand;
}

// Three objects make the field: the slot with the InputField, the typed text and the hint. The
// pivot is at half height, as it is for the set buttons, so an input and a button given the same y
// line up.
InputField& NumberInput(SceneObject& parent, const std::string& name, const std::string& placeholderTerm,
                        float y) {
    auto& r =
        Node(parent, name,
             {.anchors = Anchor::TopLeft, .pivot = Pivot::Left, .position = {40, y}, .size = {330, 110}});
    auto* back = r.sceneObject().AddComponent<Image>();
    back->SetSprite(Sprite::Load("UI/Panels/Slot"));
    back->SetType(Image::Type::Sliced);
    auto& textRect = CreateUIObject("Text", r.sceneObject());
    textRect.Stretch(22);
    auto& text = Caption(textRect, Style::InputText);
    auto& hintRect = CreateUIObject("Placeholder", r.sceneObject());
    // The hint has the same inset and left alignment as the text, so typing starts where the hint
    // stood.
    hintRect.Stretch(22);
    auto& hint = Caption(hintRect, Style::InputHint, placeholderTerm);
    auto* field = r.sceneObject().AddComponent<InputField>();
    field->textComponent = &text;
    field->placeholder = &hint;
    field->contentType = InputField::ContentType::IntegerNumber;
    // Eleven characters is the length of -2147483648 with its sign. The limit counts characters
    // and does not bound the value.
    field->characterLimit = 11;
    return *field;
}

void BuildDebugPanelInto(SceneObject& root) {
    auto& rect = *root.AddComponent<RectTransform>();
    rect.Stretch();
    auto* panel = root.AddComponent<UI::DebugTools::Scripts::DebugPanelController>();

    // Below the frame-rate label of the top-left corner.
    auto& tools = TermButton(
        root, "ToolsButton", "Grey", "key_debug_tools",
        {.anchors = Anchor::TopLeft, .pivot = Pivot::TopLeft, .position = {20, -130}, .size = {230, 96}});

    // The tools button ends at -130 - 96 = -226, so the panel starts 14 units below it.
    auto& container = Node(
        root, "Tools",
        {.anchors = Anchor::TopLeft, .pivot = Pivot::TopLeft, .position = {20, -240}, .size = {720, 900}});
    Picture(container, "UI/Panels/PanelDark", true, true);
    auto& c = container.sceneObject();
    // The wide buttons stack from the top.
    auto wide = [](float y) {
        // With the pivot on the top edge, y is where a button starts. Starts at -40, -180 and -320
        // with a height of 120 leave gaps of 20, and the last button ends at -440, above the gold
        // input's top edge at -505.
        return Box{.anchors = Anchor::Top, .pivot = Pivot::Top, .position = {0, y}, .size = {640, 120}};
    };
    auto& resetMap = TermButton(c, "ResetMap", "Orange", "key_debug_reset_map", wide(-40));
    auto& resetInstruments =
        TermButton(c, "ResetInstruments", "Orange", "key_debug_reset_instruments", wide(-180));
    auto& clearStorage = TermButton(c, "ClearStorage", "Red", "key_debug_clear_storage", wide(-320));
    // Set buttons at the right end of their input's row.
    auto set = [](float y) {
        return Box{
            .anchors = Anchor::TopRight, .pivot = Pivot::Right, .position = {-40, y}, .size = {200, 110}};
    };

    auto& goldInput = NumberInput(c, "GoldInput", "key_debug_gold", -560);
    auto& setGold = TermButton(c, "SetGold", "Green", "key_debug_set", set(-560));
    auto& diamondInput = NumberInput(c, "DiamondInput", "key_debug_diamonds", -710);
    auto& setDiamonds = TermButton(c, "SetDiamonds", "Blue", "key_debug_set", set(-710));
    // Across the 720-unit panel the input ends at 370, the icon covers 375 to 465 and the set
    // button runs from 480 to 680, so widening one means moving the others. The first element
    // names std::tuple so that the list's type can be deduced; the second is converted to it.
    for (auto [name, icon, y] :
         {std::tuple{"GoldIcon", "UI/Icons/Gold", -560.0f}, {"DiamondIcon", "UI/Icons/Diamond", -710.0f}}) {
        auto& i = Node(c, name, {.anchors = Anchor::TopRight, .position = {-300, y}, .size = {90, 90}});
        Picture(i, icon, false);
    }
    // The tools button is a child of root and not of this container, so it stays on screen to open
    // the tools.
    c.SetActive(false);

    panel->toolsBtn = &tools;
    panel->container = &c;
    panel->resetMapState = &resetMap;
    panel->resetInstruments = &resetInstruments;
    panel->clearStorage = &clearStorage;
    panel->setGold = &setGold;
    panel->setDiamonds = &setDiamonds;
    panel->goldInput = &goldInput;
    panel->diamondInput = &diamondInput;
}

// Loads, instantiates and looks up T in one chain, where a null from one step carries through to
// the single check. An unknown path, a failed instantiation and a root without a T all end in the
// same exception, which names the path. T is looked for on the root, where the Into functions put
// their controllers.
template <typename T>
T& InstantiateUnder(const char* path, SceneObject& canvas) {
    const auto* t = Templates::Load(path);
    auto* object = t ? Instantiate(*t, &canvas) : nullptr;
    auto* component = object ? object->GetComponent<T>() : nullptr;
    if (!component) throw std::runtime_error(std::string("Could not build ") + path);
    return *component;
}

}  // namespace

UI::Settings::Scripts::SettingsDialogController& BuildSettingsDialog(SceneObject& canvas) {
    auto& dialog = InstantiateUnder<SettingsDialogController>(SettingsDialogTemplate, canvas);
    // Instantiate wakes the copy; the dialog waits hidden for the settings button.
    dialog.sceneObject().SetActive(false);
    return dialog;
}

// The root is left active, unlike the settings dialog's, because the template already hides the
// pointer by itself.
UI::Tutorial::Scripts::TutorialController& BuildTutorial(SceneObject& canvas) {
    return InstantiateUnder<UI::Tutorial::Scripts::TutorialController>(TutorialTemplate, canvas);
}

// Left active so that the tools button shows; the template has closed the container beside it.
UI::DebugTools::Scripts::DebugPanelController& BuildDebugPanel(SceneObject& canvas) {
    return InstantiateUnder<UI::DebugTools::Scripts::DebugPanelController>(DebugPanelTemplate, canvas);
}

}  // namespace Delvik::Scene

// The paths here and below repeat the constants that the Build functions load by. Change one and
// the other must follow, or the load does not find the template.
ENGINE_TEMPLATE(settingsDialog, "UI/Prefabs/SettingsDialog") {
    Delvik::Scene::BuildSettingsDialogInto(root);
}
ENGINE_TEMPLATE(tutorial, "UI/Prefabs/Tutorial") {
    Delvik::Scene::BuildTutorialInto(root);
}
ENGINE_TEMPLATE(debugPanel, "UI/Prefabs/DebugPanel") {
    Delvik::Scene::BuildDebugPanelInto(root);
}
