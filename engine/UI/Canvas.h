#pragma once
// Canvas: the root of a screen-space overlay UI. Its object's RectTransform covers the whole screen in
// canvas units (screen pixels divided by the scale factor); everything under it is drawn over the 3D
// scene in hierarchy pre-order, later siblings on top. Canvases draw in ascending sortingOrder, then in
// the order they were made.
//
// CanvasScaler (beside the Canvas) picks the scale factor: a constant one, one that scales with the
// screen from a reference resolution (matching width, height or a blend by `matchWidthOrHeight`, or
// expanding or shrinking to fit), or one from the screen's DPI. The screen size and DPI are read each
// frame.
//
// CanvasGroup: multiplies its alpha into everything below it, and can make the subtree not interactable
// (buttons report no clicks) or transparent to the pointer (blocksRaycasts false). Nested groups combine.
#include "engine/Core/Component.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/UISystem.h"

#include <glm/glm.hpp>

#include <vector>

namespace Engine {

class Canvas : public Component {
public:
    int sortingOrder = 0;

    float scaleFactor() const;
    // The canvas's size in canvas units.
    glm::vec2 size() const;
    RectTransform& rectTransform();

    // Screen pixels and DPI as the canvases see them.
    static glm::vec2 ScreenSize();
    static float ScreenDpi();

    // Every active canvas in drawing order; valid until the next call.
    static const std::vector<Canvas*>& ActiveCanvases();
    // Brings the root rectangle in line with the screen and the scaler; the UI system calls it each
    // frame, and it is cheap to call again.
    void Refresh();

    // What the canvas drew is out of date: the UI system builds it again before the next draw. Every
    // change below the canvas calls it (UISystem::MarkDirty).
    void MarkDirty() { _dirty = true; }
    bool dirty() const { return _dirty; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class UISystem;
    std::uint64_t _order = 0;
    glm::vec2 _lastSize{-1.0f};
    float _lastScale = -1.0f;
    bool _dirty = true;
    UISystem::DrawList _drawn;  // kept while nothing below changes
};

class CanvasScaler : public Component {
public:
    enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1, ConstantPhysicalSize = 2 };
    enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1.0f;                       // ConstantPixelSize
    glm::vec2 referenceResolution{800.0f, 600.0f};  // ScaleWithScreenSize
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.0f;  // 0 width, 1 height
    float fallbackScreenDpi = 96.0f;  // ConstantPhysicalSize
    float defaultSpriteDpi = 96.0f;

    float ComputeScaleFactor(glm::vec2 screen, float dpi) const;
};

class CanvasGroup : public Component {
public:
    float alpha() const { return _alpha; }
    void SetAlpha(float a);
    bool interactable = true;
    bool blocksRaycasts = true;

    // The combined state of the groups above and on `object`.
    static float AlphaFor(const SceneObject& object);
    static bool InteractableFor(const SceneObject& object);
    static bool BlocksRaycastsFor(const SceneObject& object);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    float _alpha = 1.0f;
};

}  // namespace Engine
