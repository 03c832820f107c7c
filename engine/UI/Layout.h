#pragma once
// Automatic layout.
//
// Layout elements tell their minimum, preferred and flexible sizes (Text and Image do; a LayoutElement
// overrides them or takes its object out of layout with ignoreLayout). Layout groups place their active
// children in a row or a column: padding, spacing, child alignment, whether they set the children's
// sizes (controlChildWidth/Height; otherwise the children keep their sizes) and whether children share
// spare room (childForceExpandWidth/Height). A ContentSizeFitter sizes its own object to its minimum or
// preferred size.
//
// Rebuilds: changes mark the layout around them, and every marked layout is rebuilt once per frame
// before input and drawing (horizontal sizes first, children before parents, then positions parents
// first; then the same vertically, so wrapped text knows its width). ForceRebuildLayoutImmediate does
// it at once for a subtree, and a group's CalculateLayoutInput*/SetLayout* redo one axis of one group.
#include "engine/Core/Component.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/TextLayout.h"

#include <glm/glm.hpp>

#include <vector>

namespace Engine {

class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    // Negative: no opinion.
    virtual float minWidth() const { return 0.0f; }
    virtual float preferredWidth() const { return -1.0f; }
    virtual float flexibleWidth() const { return -1.0f; }
    virtual float minHeight() const { return 0.0f; }
    virtual float preferredHeight() const { return -1.0f; }
    virtual float flexibleHeight() const { return -1.0f; }
    virtual int layoutPriority() const { return 0; }
};

class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
};

// A controller of its own size (runs before the controllers of its children).
class ILayoutSelfController : public ILayoutController {};

class LayoutElement : public Component, public ILayoutElement {
public:
    bool ignoreLayout() const { return _ignore; }
    void SetIgnoreLayout(bool v);
    void SetMinSize(glm::vec2 v);
    void SetPreferredSize(glm::vec2 v);  // -1 on an axis: no opinion
    void SetFlexibleSize(glm::vec2 v);

    float minWidth() const override { return _min.x; }
    float preferredWidth() const override { return _preferred.x; }
    float flexibleWidth() const override { return _flexible.x; }
    float minHeight() const override { return _min.y; }
    float preferredHeight() const override { return _preferred.y; }
    float flexibleHeight() const override { return _flexible.y; }
    int layoutPriority() const override { return 1; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool _ignore = false;
    glm::vec2 _min{-1.0f}, _preferred{-1.0f}, _flexible{-1.0f};
};

struct Padding {
    float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;
    float horizontal() const { return left + right; }
    float vertical() const { return top + bottom; }
    friend bool operator==(const Padding&, const Padding&) = default;
};

class LayoutGroup : public Component, public ILayoutElement, public ILayoutController {
public:
    const Padding& padding() const { return _padding; }
    void SetPadding(Padding p);
    TextAnchor childAlignment() const { return _alignment; }
    void SetChildAlignment(TextAnchor a);

    float minWidth() const override { return _totalMin.x; }
    float preferredWidth() const override { return _totalPreferred.x; }
    float flexibleWidth() const override { return _totalFlexible.x; }
    float minHeight() const override { return _totalMin.y; }
    float preferredHeight() const override { return _totalPreferred.y; }
    float flexibleHeight() const override { return _totalFlexible.y; }

    // The active children that take part in layout, in order.
    std::vector<RectTransform*> rectChildren() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void SetDirty();
    RectTransform& rectTransform() const;
    void SetLayoutInputForAxis(float min, float preferred, float flexible, int axis);
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    float GetAlignmentOnAxis(int axis) const;
    static void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size);
    static void SetChildAlongAxis(RectTransform& child, int axis, float pos);

    Padding _padding;
    TextAnchor _alignment = TextAnchor::UpperLeft;
    glm::vec2 _totalMin{0.0f}, _totalPreferred{0.0f}, _totalFlexible{0.0f};
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing() const { return _spacing; }
    void SetSpacing(float s);
    bool controlChildWidth = true;
    bool controlChildHeight = true;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    // After changing the public flags.
    void MarkDirty() { SetDirty(); }

protected:
    void CalcAlongAxis(int axis, bool isVertical);
    void SetChildrenAlongAxis(int axis, bool isVertical);
    float _spacing = 0.0f;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    void CalculateLayoutInputHorizontal() override { CalcAlongAxis(0, false); }
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1, false); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, false); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, false); }
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    void CalculateLayoutInputHorizontal() override { CalcAlongAxis(0, true); }
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1, true); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, true); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, true); }
};

class ContentSizeFitter : public Component, public ILayoutSelfController {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;
    void MarkDirty();

    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

class LayoutUtility {
public:
    static float GetMinSize(const RectTransform& rect, int axis);
    static float GetPreferredSize(const RectTransform& rect, int axis);
    static float GetFlexibleSize(const RectTransform& rect, int axis);
    static bool IgnoresLayout(const RectTransform& rect);
};

class LayoutRebuilder {
public:
    // Marks the layout root above `rect` (the highest ancestor chain of layout groups) for the next
    // deferred rebuild.
    static void MarkLayoutForRebuild(RectTransform& rect);
    static void MarkSubtreeForRebuild(RectTransform& rect);
    // Rebuilds the subtree of `rect` now.
    static void ForceRebuildLayoutImmediate(RectTransform& rect);
    // Rebuilds everything marked; the UI system calls it before input and before drawing.
    static void RebuildPending();
    static bool HasPending();
    // True while a rebuild runs (its own changes mark nothing).
    static bool rebuilding();
};

}  // namespace Engine
