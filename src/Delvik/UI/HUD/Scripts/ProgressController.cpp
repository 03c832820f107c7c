/*
 * Sets the width of a horizontal fill from a progress and a maximum. The two end sizes are
 * measured once, in Awake, so later layout changes do not alter them. Set the maximum before the
 * progress, because storing it redraws the bar empty.
 */
#include "Delvik/UI/HUD/Scripts/ProgressController.h"

#include "engine/Core/SceneObject.h"

#include <algorithm>

namespace Delvik::UI::HUD::Scripts {

void ProgressController::Awake() {
    _rect = sceneObject().GetComponent<Engine::RectTransform>();
    if (progressBar) _barRect = progressBar->GetComponent<Engine::RectTransform>();
    if (_rect) {
        _minSize = _rect->rect().height;
        _maxSize = _rect->rect().width;
    }
}

void ProgressController::SetMaxProgress(int maxProgress) {
    _maxProgress = maxProgress;
    UpdateProgress(0);
}

void ProgressController::SetProgress(int progress) {
    UpdateProgress(progress);
}

void ProgressController::UpdateProgress(int progress) {
    // Before Awake there is no fill to size: a maximum set that early is kept, but a progress is
    // lost.
    if (!_barRect) return;
    // A maximum of 0 (or less) has no share to show: an empty bar, never 0 / 0.
    float fraction = 0.0f;
    if (_maxProgress > 0) {
        const int c = std::clamp(progress, 0, _maxProgress);
        fraction = std::clamp(static_cast<float>(c) / static_cast<float>(_maxProgress), 0.0f, 1.0f);
    }
    // For a component 20 high and 220 wide, progress 5 of 10 gives 20 + 200 * 0.5 = 120.
    _barRect->SetSizeWithCurrentAnchors(Engine::Axis::Horizontal,
                                        _minSize + (_maxSize - _minSize) * fraction);
}

}  // namespace Delvik::UI::HUD::Scripts
