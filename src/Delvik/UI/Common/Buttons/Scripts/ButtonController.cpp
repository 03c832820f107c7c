/*
 * Drives a button's looks, sounds and click event from pointer input and an interactable flag.
 * Awake finds the components on the object and passes the engine button's click on to OnClick; a
 * missing component only drops its part of the effect. SetInteractable redraws the background and
 * caption and starts or stops the shimmer, while pointer down and up switch the pressed look. The
 * held flag ties the two together, so a redraw in mid-press and a release after disabling both end
 * in the right look.
 */
#include "Delvik/UI/Common/Buttons/Scripts/ButtonController.h"

#include "Delvik/Systems/Managers/AudioManager.h"
#include "engine/Core/SceneObject.h"

#include <string>

namespace Delvik::UI::Common::Buttons::Scripts {

using Systems::Managers::AudioManager;
using Systems::Managers::SfxKey;

namespace {
void PlaySfx(SfxKey key) {
    // Screens work in scenes without sound too.
    if (auto* audio = AudioManager::Instance.Get()) audio->PlaySfx(key, 1.0f);
}
}  // namespace

void ButtonController::Awake() {
    _button = sceneObject().GetComponent<Engine::Button>();
    if (_button) {
        Engine::Handle<ButtonController> self(this);
        _button->onClick.Subscribe([self] {
            if (self) self->OnClick.Raise();
        });
    }
    _background = sceneObject().GetComponent<Engine::Image>();
    if (_background) _background->SetSprite(buttonNormal);
    _container = sceneObject().GetComponent<Engine::HorizontalLayoutGroup>();
    // Remembered because a press sets the padding to 0 and the release has to restore it.
    if (_container) _paddingBottom = static_cast<int>(_container->padding().bottom);
    // Must be set before the call below, which otherwise returns early and leaves a flag recorded
    // before creation unapplied.
    _created = true;
    SetInteractable(_interactable);
}

void ButtonController::OnDestroy() {
    // The sweep repeats without end, so it has to be ended together with the button.
    if (_shimmerSequence) _shimmerSequence.Kill(false);
}

void ButtonController::SetTitle(std::string_view newTitle) {
    if (title) title->SetText(std::string(newTitle));
}

void ButtonController::SetIcon(Sprite newIcon) {
    if (!icon) return;
    // Read before the move, which leaves newIcon empty.
    const bool shown = newIcon != nullptr;
    icon->SetSprite(std::move(newIcon));
    icon->sceneObject().SetActive(shown);
}

void ButtonController::SetInteractable(bool interactable) {
    _interactable = interactable;
    if (!_created) return;
    if (_button) _button->SetInteractable(interactable);
    // A redraw while the button is held keeps its pressed look.
    if (_background)
        _background->SetSprite(!interactable ? buttonDisabled : _held ? buttonPressed : buttonNormal);
    if (title) title->SetColor(interactable ? enabledTextColor : disabledTextColor);
    if (interactable)
        StartShimmer();
    else
        StopShimmer();
}

void ButtonController::StartShimmer() {
    // A running sweep goes on undisturbed.
    if (!shimmerForeground || _shimmerSequence.IsActive()) return;
    if (shimmerMask) shimmerMask->sceneObject().SetActive(true);
    auto& stripe = *shimmerForeground;
    const float w = stripe.rect().width;
    // Starts one stripe width to the left: a stripe 200 wide runs from -200 to 200 in two seconds,
    // then rests for two before the next sweep.
    stripe.SetAnchoredPosition({-w, 0.0f});
    _shimmerSequence = Engine::Tweens::NewSequence()
                           .Append(Engine::Tweens::AnchorPosX(stripe, w, 2.0f).SetEase(Engine::Ease::Linear))
                           .AppendInterval(2.0f)
                           .SetLoops(-1, Engine::LoopType::Restart);
}

void ButtonController::StopShimmer() {
    if (_shimmerSequence) _shimmerSequence.Kill(false);
    _shimmerSequence = {};
    if (shimmerMask) shimmerMask->sceneObject().SetActive(false);
}

void ButtonController::OnPointerDown(Engine::PointerEventData&) {
    if (!_interactable) {
        // A refused press leaves _held unset, so the matching release changes nothing.
        PlaySfx(SfxKey::UiError);
        return;
    }
    _held = true;
    if (_background) _background->SetSprite(buttonPressed);
    SetMaskSprite(buttonPressedMask);
    SetContainerPadding(0.0f);
}

void ButtonController::OnPointerUp(Engine::PointerEventData&) {
    // Also when the button went dead while held: the row comes back up.
    if (!_held) return;
    _held = false;
    // The flag may have changed during the press, so the look is chosen anew here.
    if (_background) _background->SetSprite(_interactable ? buttonNormal : buttonDisabled);
    SetMaskSprite(buttonNormalMask);
    SetContainerPadding(static_cast<float>(_paddingBottom));
}

void ButtonController::SetMaskSprite(const Sprite& sprite) {
    if (shimmerMask) shimmerMask->SetSprite(sprite);
}

void ButtonController::SetContainerPadding(float bottom) {
    if (!_container) return;
    // Changes a copy of the current padding, so the other three sides keep their values.
    auto padding = _container->padding();
    padding.bottom = bottom;
    _container->SetPadding(padding);
    // The row drops now, not at the next layout pass.
    _container->CalculateLayoutInputVertical();
    _container->SetLayoutVertical();
}

}  // namespace Delvik::UI::Common::Buttons::Scripts
