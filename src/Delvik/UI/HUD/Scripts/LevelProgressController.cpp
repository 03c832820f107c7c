/*
 * Turns a progress and a maximum into the height of a vertical fill, the caption's text and the
 * caption's position. Both setters and the language callback end in UpdateProgress, which measures
 * the component again and redraws everything from the stored numbers. The rects are looked up
 * once, by whichever comes first, Start or a draw.
 */
#include "Delvik/UI/HUD/Scripts/LevelProgressController.h"

#include "Delvik/Systems/Services/SettingsService.h"
#include "Delvik/UI/Common/Scripts/LanguageSync.h"
#include "Delvik/UI/Common/Scripts/ValueText.h"

#include "engine/Core/SceneObject.h"
#include "engine/Localization/Localization.h"

#include <algorithm>

namespace Delvik::UI::HUD::Scripts {

namespace ValueText = Common::Scripts::ValueText;
using Common::Scripts::ApplyLanguageSetting;

using Systems::Constants::SettingsKeys;
using Systems::Services::SettingsService;

void LevelProgressController::Start() {
    TakeRects();
    const Engine::Handle<LevelProgressController> self(this);
    _onSettingsUpdate =
        Engine::ScopedSubscription(SettingsService::OnSettingsUpdate, [self](SettingsKeys key) {
            if (!self || key != SettingsKeys::Language) return;
            // The language has to be applied before the redraw, since the caption's text is
            // fetched from the localization there.
            ApplyLanguageSetting();
            self->UpdateProgress(self->_progress);
        });
}

void LevelProgressController::OnDestroy() {
    _onSettingsUpdate.Reset();
}

void LevelProgressController::TakeRects() {
    // The level display may draw before this bar's first frame.
    if (_rectsTaken) return;
    // Set even when a lookup finds nothing: a missing rect is not searched for again, and the
    // drawing steps that need it are skipped.
    _rectsTaken = true;
    _rect = sceneObject().GetComponent<Engine::RectTransform>();
    if (progressBar) _barRect = progressBar->GetComponent<Engine::RectTransform>();
    if (label) _labelRect = label->GetComponent<Engine::RectTransform>();
}

// Progress falls back to 0 here, so a caller must set the maximum first and the progress after it.
void LevelProgressController::SetMaxProgress(int maxProgress) {
    _maxProgress = maxProgress;
    UpdateProgress(0);
}

void LevelProgressController::SetProgress(int progress) {
    UpdateProgress(progress);
}

void LevelProgressController::UpdateProgress(int progress) {
    TakeRects();
    // Kept as given, before clamping: progress() returns the caller's number, and a language
    // change redraws from it.
    _progress = progress;
    if (_rect) {
        // Read on every call, so the bar follows layout changes.
        _minSize = _rect->rect().width;
        _maxSize = _rect->rect().height;
    }
    // A map of no layers (or a maximum not yet known) has no share to show: an empty bar, never 0 / 0.
    const int maximum = std::max(_maxProgress, 0);
    // The maximum was raised to at least 0 because std::clamp needs a lower bound no greater than
    // its upper one. With a maximum of 12, a progress of 15 is drawn as 12 and -1 as 0.
    const int clamped = std::clamp(progress, 0, maximum);
    const float fraction =
        maximum > 0 ? std::clamp(static_cast<float>(clamped) / static_cast<float>(maximum), 0.0f, 1.0f)
                    : 0.0f;
    // With a width of 40, a height of 400 and progress 3 of 12, the size is 40 + 360 * 0.25 = 130.
    // An empty bar thus still shows a piece as tall as the component is wide.
    const float size = _minSize + (_maxSize - _minSize) * fraction;

    if (_barRect) {
        _barRect->SetSizeWithCurrentAnchors(Engine::Axis::Vertical, size);
        _barRect->SetAnchoredPosition({0.0f, 0.0f});
    }
    if (labelText) {
        labelText->SetText(
            ValueText::Format(Engine::Localization::Get(LevelPlaceholderTerm), ValueText::Integer(clamped)));
    }
    if (_labelRect) {
        // Subtracting the fill's size moves the caption down as the bar grows: with an offset of
        // 10 and a size of 130, y is -120.
        _labelRect->SetAnchoredPosition(
            {static_cast<float>(labelOffsetX), static_cast<float>(labelOffsetY) - size});
    }
}

}  // namespace Delvik::UI::HUD::Scripts
