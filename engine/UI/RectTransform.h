#pragma once
// The rectangle of a UI object, placed in its parent's rectangle by anchors (fractions of the parent's
// size), a pivot (the fraction of its own size that its position refers to), an anchored position (the
// pivot's offset from the anchor point) and a size delta (size beyond the anchors' span). The Transform
// of the same object supplies local scale and the rotation about the axis facing the viewer; its
// position is not used.
//
// Units are canvas units; the canvas's root maps them to screen pixels (origin at the bottom-left, y up).
// Everything is computed from the current fields on demand, so rect() and position() are right before
// any layout pass. Changing a field marks the layout around it for the next deferred rebuild and the
// canvas above it for redrawing.
#include "engine/Core/Component.h"
#include "engine/Core/Transform.h"

#include <glm/glm.hpp>

namespace Engine {

struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    glm::vec2 min() const { return {x, y}; }
    glm::vec2 max() const { return {x + width, y + height}; }
    glm::vec2 size() const { return {width, height}; }
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(glm::vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

enum class Axis { Horizontal = 0, Vertical = 1 };

class RectTransform : public Component {
public:
    glm::vec2 anchorMin() const { return _anchorMin; }
    glm::vec2 anchorMax() const { return _anchorMax; }
    glm::vec2 pivot() const { return _pivot; }
    glm::vec2 anchoredPosition() const { return _anchoredPosition; }
    glm::vec2 sizeDelta() const { return _sizeDelta; }
    void SetAnchorMin(glm::vec2 v);
    void SetAnchorMax(glm::vec2 v);
    void SetAnchors(glm::vec2 min, glm::vec2 max);
    void SetPivot(glm::vec2 v);
    void SetAnchoredPosition(glm::vec2 v);
    void SetSizeDelta(glm::vec2 v);
    // The corners' offsets from their anchors.
    glm::vec2 offsetMin() const;
    glm::vec2 offsetMax() const;
    void SetOffsetMin(glm::vec2 v);
    void SetOffsetMax(glm::vec2 v);
    // Sets the size along one axis, keeping the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Fills the parent, inset by `inset` on every side.
    void Stretch(float inset = 0.0f);

    glm::vec3 localScale() const { return transform().localScale(); }
    void SetLocalScale(glm::vec3 s) { transform().SetLocalScale(s); }
    float localRotationZ() const;
    void SetLocalRotationZ(float degrees);

    // In this object's own space, relative to the pivot.
    Rect rect() const;
    glm::vec2 size() const { return rect().size(); }
    // The pivot's position within the parent's space (relative to the parent's pivot).
    glm::vec2 localPivotPosition() const;
    // The same two from the parent's rectangle when it is known already (a walk from the root), instead
    // of asking every rectangle above.
    Rect RectIn(glm::vec2 parentSize) const;
    glm::vec2 LocalPivotPositionIn(const Rect& parentRect) const;
    // This object's space to screen pixels.
    glm::mat4 LocalToWorld() const;
    // The pivot in screen pixels, and placing it there.
    glm::vec2 position() const;
    void SetPosition(glm::vec2 screen);
    // Corners in screen pixels: bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(glm::vec2 corners[4]) const;
    // A screen point in this object's space (nothing when the transform cannot be inverted).
    bool ScreenToLocal(glm::vec2 screen, glm::vec2& local) const;
    bool ContainsScreenPoint(glm::vec2 screen) const;

    RectTransform* parentRect() const;

    // Marks the layout that owns this rectangle for the next rebuild.
    void MarkLayoutDirty();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class LayoutRebuilder;
    friend class LayoutGroup;
    friend class Canvas;
    glm::vec2 ParentSize() const;
    // A field changed: the layout around it and the canvas above it are out of date.
    void Changed();

    glm::vec2 _anchorMin{0.5f};
    glm::vec2 _anchorMax{0.5f};
    glm::vec2 _pivot{0.5f};
    glm::vec2 _anchoredPosition{0.0f};
    glm::vec2 _sizeDelta{100.0f, 100.0f};
};

// Adds a RectTransform (and returns it) to a new UI object under `parent`.
RectTransform& CreateUIObject(std::string name, SceneObject& parent);

}  // namespace Engine
