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

const glm::vec4 Ink{0.27f, 0.17f, 0.1f, 1.0f};
const glm::vec4 Cream{1.0f, 0.97f, 0.9f, 1.0f};
const glm::vec4 Night{0.04f, 0.06f, 0.14f, 1.0f};
const glm::vec4 Brown{0.48f, 0.31f, 0.18f, 1.0f};

Text& Label(RectTransform& r, const std::string& term, float size, glm::vec4 colour, TextAnchor align,
            bool bold, float outline = 0.0f, glm::vec4 outlineColour = {0, 0, 0, 1}) {
    auto* t = r.sceneObject().AddComponent<Text>();
    t->SetFontSize(size);
    t->SetColor(colour);
    t->SetAlignment(align);
    t->SetBold(bold);
    t->SetWrap(false);
    t->raycastTarget = false;
    t->outlineWidth = outline;
    t->outlineColor = outlineColour;
    if (outline > 0.0f) {
        t->shadowOffset = {0.0f, -outline * 1.5f};
        t->shadowColor = {outlineColour.r, outlineColour.g, outlineColour.b, 0.8f};
    }
    if (!term.empty()) r.sceneObject().AddComponent<LocalizedText>()->SetTerm(term);
    return *t;
}

Button& ClickableIcon(SceneObject& parent, const std::string& name, const std::string& sprite,
                      glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    auto& r = Node(parent, name, anchor, {0.5f, 0.5f}, position, size);
    Picture(r, sprite, false, true);
    return *r.sceneObject().AddComponent<Button>();
}

// A game button whose caption follows a term.
Button& TermButton(SceneObject& parent, const std::string& name, const std::string& colour,
                   const std::string& term, glm::vec2 anchor, glm::vec2 pivot, glm::vec2 position,
                   glm::vec2 size) {
    auto& controller = BuildButton(parent, name, colour, size, false);
    auto* rect = controller.sceneObject().GetComponent<RectTransform>();
    rect->SetAnchors(anchor, anchor);
    rect->SetPivot(pivot);
    rect->SetAnchoredPosition(position);
    if (controller.title) controller.title->sceneObject().AddComponent<LocalizedText>()->SetTerm(term);
    return *controller.sceneObject().GetComponent<Button>();
}

void SettingRow(SceneObject& window, const std::string& name, const std::string& term, float y,
                Handle<UI::Common::Switch::Scripts::SwitchController>& field) {
    auto& row = Node(window, name, {0.5f, 1}, {0.5f, 0.5f}, {0, y}, {760, 130});
    Picture(row, "UI/Panels/Slot", true);
    auto& nameRect = Node(row.sceneObject(), "Name", {0, 0.5f}, {0, 0.5f}, {44, 2}, {460, 100});
    Label(nameRect, term, 54, Ink, TextAnchor::MiddleLeft, true);
    auto& knob = BuildSwitch(row.sceneObject(), "Switch", true);
    auto* rect = knob.sceneObject().GetComponent<RectTransform>();
    rect->SetAnchors({1, 0.5f}, {1, 0.5f});
    rect->SetPivot({1, 0.5f});
    rect->SetAnchoredPosition({-24, 0});
    rect->SetSizeDelta({196, 98});
    field = &knob;
}

void BuildSettingsDialogInto(SceneObject& root) {
    auto& rect = *root.AddComponent<RectTransform>();
    rect.Stretch();
    auto* dim = root.AddComponent<Image>();
    dim->SetColor({Night.r, Night.g, Night.b, 0.6f});  // keeps taps off the game while it is up
    auto* dialog = root.AddComponent<SettingsDialogController>();

    auto& window = Node(root, "Window", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -10}, {900, 1100});
    window.sceneObject().AddComponent<CanvasGroup>();
    auto* pop = window.sceneObject().AddComponent<UI::Common::Dialogs::Scripts::ShowAnimator>();
    pop->startScale = 0.6f;
    pop->scaleDuration = 0.5f;
    Picture(window, "UI/Panels/Panel", true, true);
    auto& w = window.sceneObject();

    auto& ribbon = Node(w, "Ribbon", {0.5f, 1}, {0.5f, 0.5f}, {0, -10}, {640, 140});
    Picture(ribbon, "UI/Panels/Ribbon", true);
    auto& titleRect = Node(ribbon.sceneObject(), "Title", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 6}, {600, 120});
    Label(titleRect, "key_settings_title", 66, Cream, TextAnchor::MiddleCenter, true, 4.0f,
          {0.45f, 0.1f, 0.07f, 1});

    SettingRow(w, "Sound", "key_settings_sound", -200, dialog->soundSwitch);
    SettingRow(w, "Music", "key_settings_music", -350, dialog->musicSwitch);
    SettingRow(w, "Vibration", "key_settings_vibration", -500, dialog->vibrationSwitch);

    auto& languageTitle = Node(w, "LanguageTitle", {0.5f, 1}, {0.5f, 0.5f}, {0, -640}, {760, 80});
    Label(languageTitle, "key_settings_language", 52, Brown, TextAnchor::MiddleCenter, true);

    auto& flagSlot = Node(w, "FlagSlot", {0.5f, 1}, {0.5f, 0.5f}, {0, -820}, {330, 230});
    Picture(flagSlot, "UI/Panels/Slot", true);
    auto& flag = Node(flagSlot.sceneObject(), "Flag", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {276, 184});
    auto& flagImage = Picture(flag, "UI/Flags/English", false);
    auto& languageName = Node(w, "LanguageName", {0.5f, 1}, {0.5f, 0.5f}, {0, -985}, {600, 80});
    Label(languageName, "key_settings_language_name", 56, Ink, TextAnchor::MiddleCenter, true);

    auto& prev = ClickableIcon(w, "LanguagePrev", "UI/Icons/ArrowLeft", {0.5f, 1}, {-270, -820}, {140, 140});
    auto& next = ClickableIcon(w, "LanguageNext", "UI/Icons/ArrowRight", {0.5f, 1}, {270, -820}, {140, 140});
    auto& close = ClickableIcon(w, "Close", "UI/Icons/Close", {1, 1}, {-30, -30}, {130, 130});

    dialog->close = &close;
    dialog->languageImage = &flagImage;
    dialog->languagePrev = &prev;
    dialog->languageNext = &next;
    for (const auto language : AllLanguages) {
        const std::string name(ToString(language));
        dialog->languagesIcons.push_back({language, Sprite::Load("UI/Flags/" + name)});
    }
}

void BuildTutorialInto(SceneObject& root) {
    auto& rect = *root.AddComponent<RectTransform>();
    rect.Stretch();
    auto* controller = root.AddComponent<UI::Tutorial::Scripts::TutorialController>();
    // The fingertip is the pivot: the hand sits below what it points at and pulses about the tip.
    auto& hand = CreateUIObject("Pointer", root);
    hand.SetAnchors({0, 0}, {0, 0});
    hand.SetPivot({0.375f, 0.945f});
    hand.SetSizeDelta({180, 180});
    Picture(hand, "UI/Pointer/Hand", false);
    hand.sceneObject().SetActive(false);
    controller->pointer = &hand;
}

InputField& NumberInput(SceneObject& parent, const std::string& name, const std::string& placeholderTerm,
                        float y) {
    auto& r = Node(parent, name, {0, 1}, {0, 0.5f}, {40, y}, {330, 110});
    auto* back = r.sceneObject().AddComponent<Image>();
    back->SetSprite(Sprite::Load("UI/Panels/Slot"));
    back->type = Image::Type::Sliced;
    auto& textRect = CreateUIObject("Text", r.sceneObject());
    textRect.Stretch(22);
    auto& text = Label(textRect, "", 50, Ink, TextAnchor::MiddleLeft, true);
    auto& hintRect = CreateUIObject("Placeholder", r.sceneObject());
    hintRect.Stretch(22);
    auto& hint =
        Label(hintRect, placeholderTerm, 46, {Ink.r, Ink.g, Ink.b, 0.45f}, TextAnchor::MiddleLeft, false);
    auto* field = r.sceneObject().AddComponent<InputField>();
    field->textComponent = &text;
    field->placeholder = &hint;
    field->contentType = InputField::ContentType::IntegerNumber;
    field->characterLimit = 11;
    return *field;
}

void BuildDebugPanelInto(SceneObject& root) {
    auto& rect = *root.AddComponent<RectTransform>();
    rect.Stretch();
    auto* panel = root.AddComponent<UI::DebugTools::Scripts::DebugPanelController>();

    // Below the frame-rate label of the top-left corner.
    auto& tools =
        TermButton(root, "ToolsButton", "Grey", "key_debug_tools", {0, 1}, {0, 1}, {20, -130}, {230, 96});

    auto& container = Node(root, "Tools", {0, 1}, {0, 1}, {20, -240}, {720, 900});
    Picture(container, "UI/Panels/PanelDark", true, true);
    auto& c = container.sceneObject();
    const auto wide = glm::vec2(640, 120);
    auto& resetMap =
        TermButton(c, "ResetMap", "Orange", "key_debug_reset_map", {0.5f, 1}, {0.5f, 1}, {0, -40}, wide);
    auto& resetInstruments = TermButton(c, "ResetInstruments", "Orange", "key_debug_reset_instruments",
                                        {0.5f, 1}, {0.5f, 1}, {0, -180}, wide);
    auto& clearStorage = TermButton(c, "ClearStorage", "Red", "key_debug_clear_storage", {0.5f, 1}, {0.5f, 1},
                                    {0, -320}, wide);

    auto& goldInput = NumberInput(c, "GoldInput", "key_debug_gold", -560);
    auto& setGold =
        TermButton(c, "SetGold", "Green", "key_debug_set", {1, 1}, {1, 0.5f}, {-40, -560}, {200, 110});
    auto& diamondInput = NumberInput(c, "DiamondInput", "key_debug_diamonds", -710);
    auto& setDiamonds =
        TermButton(c, "SetDiamonds", "Blue", "key_debug_set", {1, 1}, {1, 0.5f}, {-40, -710}, {200, 110});
    for (auto [name, icon, y] :
         {std::tuple{"GoldIcon", "UI/Icons/Gold", -560.0f}, {"DiamondIcon", "UI/Icons/Diamond", -710.0f}}) {
        auto& i = Node(c, name, {1, 1}, {0.5f, 0.5f}, {-300, y}, {90, 90});
        Picture(i, icon, false);
    }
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

UI::Tutorial::Scripts::TutorialController& BuildTutorial(SceneObject& canvas) {
    return InstantiateUnder<UI::Tutorial::Scripts::TutorialController>(TutorialTemplate, canvas);
}

UI::DebugTools::Scripts::DebugPanelController& BuildDebugPanel(SceneObject& canvas) {
    return InstantiateUnder<UI::DebugTools::Scripts::DebugPanelController>(DebugPanelTemplate, canvas);
}

}  // namespace Delvik::Scene

ENGINE_TEMPLATE(settingsDialog, "UI/Prefabs/SettingsDialog") {
    Delvik::Scene::BuildSettingsDialogInto(root);
}
ENGINE_TEMPLATE(tutorial, "UI/Prefabs/Tutorial") {
    Delvik::Scene::BuildTutorialInto(root);
}
ENGINE_TEMPLATE(debugPanel, "UI/Prefabs/DebugPanel") {
    Delvik::Scene::BuildDebugPanelInto(root);
}
