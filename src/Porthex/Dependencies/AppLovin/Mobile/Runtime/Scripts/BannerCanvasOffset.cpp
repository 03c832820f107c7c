/*
 * Raises the bottom edge of a UI rectangle by the banner's height while the banner is expanded and
 * puts it back on collapse. Awake finds the rectangle and scaler, OnEnable subscribes and catches
 * up with a banner already open, and OnDisable unsubscribes. Heights arrive in screen pixels and
 * pass through Convert, which follows the scaler's mode.
 */
#include "Porthex/Dependencies/AppLovin/Mobile/Runtime/Scripts/BannerCanvasOffset.h"

#include "Porthex/Modules/Ads/XAds.h"

#include "engine/Core/SceneObject.h"

#include <algorithm>
#include <cmath>

namespace Porthex::Dependencies::AppLovin::Mobile::Runtime::Scripts {

using Engine::CanvasScaler;
using Modules::Ads::XAds;

void BannerCanvasOffset::Awake() {
    _rectTransform = sceneObject().GetComponent<Engine::RectTransform>();
    Engine::Canvas* canvas = sceneObject().GetComponentInParent<Engine::Canvas>();
    _canvas = canvas;
    // Without a scaler, Convert returns pixels unchanged.
    if (canvas) _canvasScaler = canvas->sceneObject().GetComponent<CanvasScaler>();
}

void BannerCanvasOffset::OnEnable() {
    _onExpanded =
        Engine::ScopedSubscription(XAds::Banner::OnExpanded, [this](int px) { OnBannerExpanded(px); });
    _onCollapsed = Engine::ScopedSubscription(XAds::Banner::OnCollapsed, [this] { OnBannerCollapsed(); });
    // A banner that expanded before this screen was enabled still needs its room.
    if (XAds::IsInitialized() && XAds::Banner::IsExpanded()) OnBannerExpanded(XAds::Banner::GetSize());
}

void BannerCanvasOffset::OnDisable() {
    _onExpanded.Reset();
    _onCollapsed.Reset();
}

void BannerCanvasOffset::OnBannerExpanded(int sizePx) {
    if (!_rectTransform) return;
    const auto offset = Convert(static_cast<float>(sizePx), _canvasScaler.Get(), Engine::Canvas::ScreenSize(),
                                Engine::Canvas::ScreenDpi());
    // With no screen to measure against, the rectangle stays where it is.
    if (!offset) return;
    // The offset is set, not added, so a repeated report of the same height changes nothing.
    _rectTransform->SetOffsetMin({0.0f, *offset});
}

void BannerCanvasOffset::OnBannerCollapsed() {
    if (_rectTransform) _rectTransform->SetOffsetMin({0.0f, 0.0f});
}

// Unlike OnBannerExpanded, falls back to the raw pixel count when Convert has no answer.
float BannerCanvasOffset::ConvertScreenPixelsToCanvasSize(float screenPixels, const Engine::Canvas*) const {
    return Convert(screenPixels, _canvasScaler.Get(), Engine::Canvas::ScreenSize(),
                   Engine::Canvas::ScreenDpi())
        .value_or(screenPixels);
}

std::optional<float> BannerCanvasOffset::Convert(float screenPixels, const CanvasScaler* scaler,
                                                 glm::vec2 screen, float dpi) {
    if (!scaler) return screenPixels;
    switch (scaler->uiScaleMode) {
        case CanvasScaler::ScaleMode::ConstantPhysicalSize:
            // At 320 dpi, 100 pixels become 50 units; an unknown dpi leaves them as they are.
            return dpi > 0.0f ? screenPixels * (160.0f / dpi) : screenPixels;
        case CanvasScaler::ScaleMode::ScaleWithScreenSize: {
            const glm::vec2 reference = scaler->referenceResolution;
            // Guards the divisions and logarithms below; written as a negation so that NaN is
            // refused too.
            if (!(screen.x > 0.0f && screen.y > 0.0f && reference.x > 0.0f && reference.y > 0.0f))
                return std::nullopt;
            // Ratios in single precision, their logarithms in double, taken back to single.
            const float lw = static_cast<float>(std::log2(static_cast<double>(screen.x / reference.x)));
            const float lh = static_cast<float>(std::log2(static_cast<double>(screen.y / reference.y)));
            float e;
            // With a 1600x2400 screen and an 800x600 reference, lw is 1 and lh is 2. A match of
            // 0.5 gives e = 1.5, so 100 pixels become about 35.4 units; case 1 gives 50 and case 2
            // gives 25.
            switch (static_cast<int>(scaler->screenMatchMode)) {
                case 0: {
                    // 0 follows the width alone and 1 the height alone.
                    const float m = std::clamp(scaler->matchWidthOrHeight, 0.0f, 1.0f);
                    e = lw + (lh - lw) * m;
                    break;
                }
                case 1:
                    e = std::min(lw, lh);
                    break;
                case 2:
                    e = std::max(lw, lh);
                    break;
                default:
                    e = (lw + lh) * 0.5f;
                    break;
            }
            // 2^e is the canvas scale, in screen pixels per unit.
            return screenPixels / std::pow(2.0f, e);
        }
        default:
            return screenPixels;
    }
}

}  // namespace Porthex::Dependencies::AppLovin::Mobile::Runtime::Scripts
