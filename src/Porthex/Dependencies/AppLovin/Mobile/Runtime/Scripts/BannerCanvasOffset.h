#pragma once
// Makes room for the banner: while the banner is expanded, the bottom edge of this object's rectangle
// rises by the banner's height, converted from screen pixels to canvas units by the canvas scaler's
// rules; it drops back to 0 when the banner collapses. Put it on the rectangle that should give way,
// under a canvas (ideally one with a scaler).
#include "engine/Core/Component.h"
#include "engine/Core/Event.h"
#include "engine/Core/Handle.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/RectTransform.h"

#include <glm/glm.hpp>

#include <optional>

namespace Porthex::Dependencies::AppLovin::Mobile::Runtime::Scripts {

class BannerCanvasOffset : public Engine::Component {
public:
    void OnBannerExpanded(int sizePx);
    void OnBannerCollapsed();

    // `screenPixels` in canvas units for this component's scaler, on the current screen. `canvas` is
    // not needed; the scaler found at creation is used.
    float ConvertScreenPixelsToCanvasSize(float screenPixels, const Engine::Canvas* canvas = nullptr) const;

    // The conversion itself, for a scaler (or none) on a screen of `screen` pixels at `dpi`. Nothing when
    // the scaler scales with a screen or reference size of zero, where no ratio can be formed.
    static std::optional<float> Convert(float screenPixels, const Engine::CanvasScaler* scaler,
                                        glm::vec2 screen, float dpi);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::Handle<Engine::RectTransform> _rectTransform;
    Engine::Handle<Engine::Canvas> _canvas;
    Engine::Handle<Engine::CanvasScaler> _canvasScaler;
    Engine::ScopedSubscription _onExpanded;
    Engine::ScopedSubscription _onCollapsed;
};

}  // namespace Porthex::Dependencies::AppLovin::Mobile::Runtime::Scripts
