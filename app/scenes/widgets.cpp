// The common widgets (--scene widgets): a dialog with its title, message, icon, action and close
// button, the sound and music switches, the booster banner, a floating "+25" reward label and the
// advertising countdown, all driven by the game's own components.
#include "Delvik/Scene/Widgets.h"
#include "Delvik/Systems/Managers/DialogManager.h"

#include "engine/Core/Component.h"
#include "engine/Core/Scene.h"
#include "engine/Core/SceneCatalog.h"
#include "engine/Core/SceneObject.h"
#include "engine/Localization/Localization.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/Graphic.h"
#include "engine/UI/LocalizedText.h"
#include "engine/UI/Text.h"

namespace {

using namespace Engine;
using Delvik::Systems::Managers::DialogManager;
using Delvik::UI::Effects::FloatingLabel::Scripts::EffectType;

// Plays the widgets the way the game would: a dialog at once, the banner after the first frame (it
// hides itself then), a reward label every second and the countdown over and over.
class WidgetsShow : public Component {
public:
    // The scene fills these four in after adding the component. Each is tested before use, so an
    // unset one drops its own widget and leaves the others playing; a label needs both labels and
    // labelAnchor.
    Handle<Delvik::UI::HUD::Scripts::BoosterTimerController> banner;
    Handle<Delvik::UI::Ads::Scripts::AdvCountdownTimerController> countdown;
    Handle<Delvik::UI::Effects::FloatingLabel::Scripts::FloatingLabel> labels;
    Handle<RectTransform> labelAnchor;

protected:
    void Start() override { StartRoutine(&WidgetsShow::Run); }

private:
    // Runs as one routine with no exit of its own: the dialog and the banner are shown once, then
    // the loop raises labels for as long as the routine lives.
    static Task<> Run(Handle<WidgetsShow> self) {
        auto dialog = DialogManager::Instance->CreateDialog();
        if (dialog) {
            // The button's callback keeps this handle and tests it when pressed, since the dialog
            // may be gone by then.
            Handle<Delvik::Systems::Services::IDialog> d = dialog;
            dialog->SetTitle(Localization::Get("key_widgets_dialog_title"))
                .SetBody(Localization::Get("key_widgets_dialog_body"))
                .SetIcon(Sprite::Load("Blocks/Textures/chest"))
                .SetAction(Localization::Get("key_widgets_take"), Sprite::Load("UI/Icons/Gold"),
                           [d] {
                               if (d) d->Close();
                           })
                .Show();
        }
        co_await NextFrame();
        if (self->banner)
            self->banner->Show({"gold", "Boosters/Icons/gold", "key_booster_gold", "", 2.0f}, 60'000);
        co_await Delay(0.45);
        // Keeps the countdown to a single start from this loop; afterwards Begin and Again renew
        // it by themselves.
        bool countdownStarted = false;
        for (int i = 0;; ++i) {
            if (self->labels && self->labelAnchor) {
                // Read afresh on every pass, so a label starts from wherever the layout has put
                // the anchor by then.
                const auto p = self->labelAnchor->position();
                self->labels->ShowFloatingEffect({p.x, p.y, 0.0f}, EffectType::ExtraGold, 25.0f);
            }
            // The second pass splits its one-second wait around the countdown's start: 0.25 + 0.75
            // = 1.0, so the labels keep their pace. The countdown thus begins about 1.25 seconds
            // after the first label.
            if (!countdownStarted && i == 1) {
                co_await Delay(0.25);
                countdownStarted = true;
                Begin(self);
                co_await Delay(0.75);
            } else {
                co_await Delay(1.0);
            }
        }
    }
    // Starts a count from 3 whose completion callback schedules Again one second later, and Again
    // comes back here. The cycle ends once either handle is empty.
    static void Begin(Handle<WidgetsShow> self) {
        if (!self || !self->countdown) return;
        self->countdown->Begin(3, [self] {
            if (self) self->Invoke(&WidgetsShow::Again, 1.0f);
        });
    }
    void Again() { Begin(Handle<WidgetsShow>(this)); }
};

// Both anchors sit on one point, so size is the rect's full size whatever the parent's, and
// position is the offset from that point to the pivot.
RectTransform& Node(SceneObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 pivot,
                    glm::vec2 position, glm::vec2 size) {
    auto& r = CreateUIObject(name, parent);
    r.SetAnchors(anchor, anchor);
    r.SetPivot(pivot);
    r.SetAnchoredPosition(position);
    r.SetSizeDelta(size);
    return r;
}

// The term serves as both the row's object name and its label's localization key. y is measured
// from the panel's top edge, negative going down.
void SwitchRow(SceneObject& panel, const std::string& term, bool on, float y) {
    auto& row = Node(panel, term, {0.5f, 1}, {0.5f, 1}, {0, y}, {640, 110});
    auto& name = Node(row.sceneObject(), "Name", {0, 0.5f}, {0, 0.5f}, {0, 0}, {400, 100});
    auto* text = name.sceneObject().AddComponent<Text>();
    text->SetFontSize(54);
    text->SetBold(true);
    text->SetAlignment(TextAnchor::MiddleLeft);
    text->SetColor({1.0f, 0.97f, 0.9f, 1.0f});
    text->SetOutlineWidth(3.0f);
    text->SetOutlineColor({0.06f, 0.1f, 0.2f, 1.0f});
    text->SetShadowOffset({0.0f, -4.0f});
    text->raycastTarget = false;
    name.sceneObject().AddComponent<LocalizedText>()->SetTerm(term);
    auto& knob = Delvik::Scene::BuildSwitch(row.sceneObject(), "Switch", on);
    auto* rect = knob.sceneObject().GetComponent<RectTransform>();
    // Moves the switch to the middle of the row's right edge, opposite the name; its size stays as
    // BuildSwitch left it.
    rect->SetAnchors({1, 0.5f}, {1, 0.5f});
    rect->SetPivot({1, 0.5f});
}

}  // namespace

ENGINE_SCENE(widgets, "widgets") {
    Localization::SetLanguage("English");

    auto& backdropCanvas = Delvik::Scene::BuildCanvas(scene, "Backdrop", -10);
    auto& backdrop = CreateUIObject("Backdrop", backdropCanvas.sceneObject());
    backdrop.Stretch();
    auto* back = backdrop.sceneObject().AddComponent<Image>();
    back->SetSprite(Sprite::Load("UI/Panels/Backdrop"));
    back->raycastTarget = false;

    auto& dialogs = Delvik::Scene::BuildCanvas(scene, "Dialogs", 10);
    // Must come before the show is created, because Run goes straight to DialogManager::Instance.
    Delvik::Scene::BuildManagers(scene, dialogs.sceneObject());

    // The showcase keeps the heads-up widgets over the dialog's dim so that every one of them reads.
    auto& hud = Delvik::Scene::BuildCanvas(scene, "Hud", 20);
    auto& banner = Delvik::Scene::BuildBoosterBanner(hud.sceneObject(), -200);
    auto& countdown = Delvik::Scene::BuildAdvCountdown(hud.sceneObject());
    auto* countdownRect = countdown.sceneObject().GetComponent<RectTransform>();
    // Pins the countdown to the canvas's top right corner, 40 in from the side and 160 down.
    countdownRect->SetAnchors({1, 1}, {1, 1});
    countdownRect->SetPivot({1, 1});
    countdownRect->SetAnchoredPosition({-40, -160});
    countdownRect->SetSizeDelta({540, 150});

    auto& settings = Node(hud.sceneObject(), "Settings", {0.5f, 0}, {0.5f, 0}, {0, 90}, {820, 330});
    auto* panel = settings.sceneObject().AddComponent<Image>();
    panel->SetSprite(Sprite::Load("UI/Panels/PanelDark"));
    panel->SetType(Image::Type::Sliced);
    // Rows are 110 high, so this one spans 50 to 160 below the panel's top and the next 180 to
    // 290, leaving a gap of 20 between them and 40 beneath in the 330-high panel.
    SwitchRow(settings.sceneObject(), "key_widgets_sound", true, -50);
    SwitchRow(settings.sceneObject(), "key_widgets_music", false, -180);

    // Carries no graphic: only its position is used, as the point where the labels appear.
    auto& labelAnchor =
        Node(hud.sceneObject(), "RewardPoint", {0.5f, 1}, {0.5f, 0.5f}, {120, -440}, {10, 10});
    auto& labels = Delvik::Scene::BuildFloatingLabel(hud.sceneObject());

    auto* show = scene.CreateObject("WidgetsShow").AddComponent<WidgetsShow>();
    show->banner = &banner;
    show->countdown = &countdown;
    show->labels = &labels;
    show->labelAnchor = &labelAnchor;
}
